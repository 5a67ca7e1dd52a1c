import { useCallback, useRef } from 'react';
import { renameDataset } from '../../data';
import type { TerrainLayer } from '../terrainLayer';

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

interface RenameInputs {
  setTerrains: (update: (layers: TerrainLayer[]) => TerrainLayer[]) => void;
  showNotice: (text: string) => void;
}

/** A terrain takes its new name on screen at once; a failed write says so and keeps it there. */
export function useTerrainRename({ setTerrains, showNotice }: RenameInputs): (terrainId: string, name: string) => void {
  const live = useRef({ setTerrains, showNotice });
  live.current = { setTerrains, showNotice };
  return useCallback((terrainId: string, name: string) => {
    const trimmed = name.trim();
    if (trimmed === '') return;
    live.current.setTerrains((layers) => layers.map((t) => (t.id === terrainId ? { ...t, name: trimmed } : t)));
    renameDataset(terrainId, trimmed).catch((error: unknown) =>
      live.current.showNotice(`Couldn't rename the terrain · ${messageOf(error)}`),
    );
  }, []);
}
