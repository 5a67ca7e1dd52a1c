import { useCallback, useRef } from 'react';
import { dbUpdateDatasetStyle, getProjectFrameOrigin } from '../../data';
import { GebcoProvider, importDataset, runImportWorker } from '../../terrain';
import type { OpeningScene } from '../openTerrains';
import type { TerrainLayer } from '../terrainLayer';
import { terrainDeSecours } from './terrainDeSecours';

export interface FallbackTerrainInputs {
  projectId: string;
  /** The viewer's scene, null once it has gone. */
  sceneRef: { current: OpeningScene | null };
  terrainsVisible: boolean;
  onLayer: (layer: TerrainLayer) => void;
  saveThumbnail: () => Promise<void>;
  compter: <T>(promise: Promise<T>) => Promise<T>;
}

/** The viewer's answer to a wave forecast that needs a seabed: (lon, lat) → the new terrain id or null. */
export function useTerrainDeSecours(inputs: FallbackTerrainInputs): (lon: number, lat: number) => Promise<string | null> {
  const live = useRef(inputs);
  live.current = inputs;
  return useCallback(
    (lon: number, lat: number) =>
      terrainDeSecours(lon, lat, {
        projectId: live.current.projectId,
        provider: new GebcoProvider(),
        runImport: runImportWorker,
        importDataset,
        getProjectFrameOrigin,
        dbUpdateDatasetStyle,
        compter: (promise) => live.current.compter(promise),
        scene: () => live.current.sceneRef.current,
        terrainsVisible: () => live.current.terrainsVisible,
        onLayer: (layer) => live.current.onLayer(layer),
        saveThumbnail: () => live.current.saveThumbnail(),
      }),
    [],
  );
}
