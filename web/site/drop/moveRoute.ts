import type { SiteRef } from '../folders/siteRef';

export interface MoveHandlers {
  onItemsMove?: (refs: SiteRef[], folderId: string | null) => void;
  onPoisChange?: (ids: string[], change: { folderId: string | null }) => unknown;
}

/**
 * How a set of items is filed: the site controller takes them all; without it, points alone go through
 * the point controller, whose folder is a field of the point. null: these cannot be filed.
 */
export function moveRoute(handlers: MoveHandlers, refs: readonly SiteRef[]): ((folderId: string | null) => void) | null {
  if (refs.length === 0) return null;
  const { onItemsMove, onPoisChange } = handlers;
  if (onItemsMove) return (folderId) => onItemsMove([...refs], folderId);
  if (onPoisChange && refs.every((ref) => ref.kind === 'poi')) {
    const ids = refs.map((ref) => ref.id);
    return (folderId) => void onPoisChange(ids, { folderId });
  }
  return null;
}

/** Whether an item of this kind can be filed at all, so a press on its row may start a drag. */
export const canMoveKind = (handlers: MoveHandlers, kind: SiteRef['kind']): boolean =>
  handlers.onItemsMove !== undefined || (handlers.onPoisChange !== undefined && kind === 'poi');
