import type { SiteFolder } from '../types';

/** A folder record for the pure computations' tests. */
export function folder(id: string, parentId: string | null = null, sortOrder = 0, name = id): SiteFolder {
  return { id, projectId: 'p', family: 'site', parentId, name, sortOrder, createdAt: '', updatedAt: '' };
}
