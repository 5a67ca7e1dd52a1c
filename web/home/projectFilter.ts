import type { ProjectRow } from '../data';
import { projectAreaKm2 } from './projectArea';

export type SortKey = 'recent' | 'nom' | 'surface';

export const SORT_LABELS: Readonly<Record<SortKey, string>> = { recent: 'Recent', nom: 'Name', surface: 'Area' };
export const SORT_KEYS: readonly SortKey[] = ['recent', 'nom', 'surface'];

function searchText(project: ProjectRow): string {
  const lat = project.center_lat ?? '';
  const lon = project.center_lon ?? '';
  return `${project.name} ${project.description} ${lat} ${lon}`.toLowerCase();
}

/** Every term of the search must occur somewhere in the project's name, description or centre. */
export function filterProjects(projects: readonly ProjectRow[], search: string): readonly ProjectRow[] {
  const trimmed = search.trim();
  if (trimmed === '') return projects;
  const terms = trimmed.toLowerCase().split(/\s+/);
  return projects.filter((project) => {
    const text = searchText(project);
    return terms.every((term) => text.includes(term));
  });
}

const byName = new Intl.Collator();

export function sortProjects(projects: readonly ProjectRow[], key: SortKey): ProjectRow[] {
  const sorted = [...projects];
  if (key === 'nom') return sorted.sort((a, b) => byName.compare(a.name, b.name));
  if (key === 'surface') {
    const areas = new Map(sorted.map((p) => [p.id, projectAreaKm2(p) ?? -1]));
    return sorted.sort((a, b) => areas.get(b.id)! - areas.get(a.id)!);
  }
  return sorted.sort((a, b) => (a.updated_at < b.updated_at ? 1 : a.updated_at > b.updated_at ? -1 : 0));
}
