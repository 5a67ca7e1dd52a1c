import { useCallback, useMemo, useState } from 'react';
import {
  addPresetPoiTypes,
  createPoiType,
  PoiTypesDialog,
  removePoiType,
  reorderPoiTypes,
  restorePoiType,
  updatePoiType,
  type Poi,
  type PoiType,
} from '../../pois';

/** Whether the point types dialog is open; made before the controller, which takes its opener. */
export function usePoiTypesOpener() {
  const [open, setOpen] = useState(false);
  return { open, openTypes: useCallback(() => setOpen(true), []), close: useCallback(() => setOpen(false), []) };
}

export interface PoiTypesHostProps {
  open: boolean;
  onClose: () => void;
  projectId: string;
  pois: readonly Poi[];
  types: readonly PoiType[];
  /** The controller's reload of folders and types. */
  reload: () => Promise<void>;
}

function reloadTypes(reload: () => Promise<void>) {
  return reload().catch((error: unknown) => console.error("Couldn't reload the point types", error));
}

/** The point types dialog over the types service; each answer goes to the dialog, then the controller reloads. */
export function PoiTypesHost({ open, onClose, projectId, pois, types, reload }: PoiTypesHostProps) {
  // Counted only while the dialog shows.
  const usage = useMemo(() => {
    const counts = new Map<string, number>();
    if (!open) return counts;
    for (const poi of pois) if (poi.typeId !== null) counts.set(poi.typeId, (counts.get(poi.typeId) ?? 0) + 1);
    return counts;
  }, [open, pois]);
  // A failed call reloads too: the stored types replace what the dialog showed at once.
  const thenReload = <T,>(work: () => Promise<T>) => async () => {
    try {
      return await work();
    } finally {
      void reloadTypes(reload);
    }
  };
  return (
    <PoiTypesDialog
      open={open}
      types={types}
      usage={usage}
      onCreate={(fields) => thenReload(() => createPoiType(projectId, fields))()}
      onUpdate={(type) => thenReload(() => updatePoiType(type))()}
      onReorder={(ids) => thenReload(() => reorderPoiTypes(projectId, ids))()}
      onRemove={(id) => thenReload(() => removePoiType(projectId, id))()}
      onRestore={(id) => thenReload(() => restorePoiType(id))()}
      onApplyTemplate={(listId) => thenReload(() => addPresetPoiTypes(projectId, listId))()}
      onClose={() => {
        onClose();
        void reloadTypes(reload);
      }}
    />
  );
}
