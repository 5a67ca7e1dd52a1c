import type * as THREE from 'three';
import type { TerrainChunk, TerrainMaterial } from '../../terrain';
import type { EnuProjector } from '../../geo';
import type { SeaBounds, SeaVolume } from '../sea';
import type { ChunkBatch, ChunkBatchDepthPass } from './chunkBatch';
import type { ChunkMesh } from './chunkMesh';

export interface ChunkEntry {
  mesh: ChunkMesh;
  chunk: TerrainChunk;
  currentLod: number;
  /** Coarser mesh for view-cone rays, built on first need. */
  visee?: ChunkMesh;
}

export interface SceneTerrainLayer {
  id: string;
  group: THREE.Group;
  material: TerrainMaterial;
  entries: ChunkEntry[];
  /** What draws the chunks' current levels. */
  batch: ChunkBatch;
  /** The front depth laid down first while the layer is see-through. */
  prePass: ChunkBatchDepthPass | null;
  projector: EnuProjector | null;
  water: SeaVolume | null;
  empriseEchelle: SeaBounds | null;
  echelleMontree: boolean;
  exaggeration: number;
  /** the mesh's true elevations: colours, ruler and the level rule's relief */
  elevationRange: { min: number; max: number };
  /** the mesh's frame heights: what bounds the drawn seabed */
  heightRange: { min: number; max: number };
  palette: string;
  invertRamp: boolean;
}

/** What later features fill in; each defaults to doing nothing. */
export interface TerrainLayerHooks {
  /** Height of the context surface under (x, z) when nothing else answers. */
  contextRelief(x: number, z: number): number | null;
  /** A layer's palette or inversion changed (the context follows its reference layer). */
  paletteChanged(layerId: string, palette: string, invert: boolean): void;
  /** A layer's exaggeration changed: routes, trails, corridors, vector layers, the context. */
  exaggerationChanged(layerId: string, factor: number): void;
  /** A layer goes (removed or replaced): vehicles detach, the context goes with its reference. */
  layerRemoved(layerId: string): void;
  /** A layer was added: coverage colours must be handed again. */
  coverageForgotten(): void;
  /** The box to frame when there is no terrain. */
  noTerrainBox(): THREE.Box3 | null;
}

export const noTerrainHooks = (): TerrainLayerHooks => ({
  contextRelief: () => null,
  paletteChanged() {},
  exaggerationChanged() {},
  layerRemoved() {},
  coverageForgotten() {},
  noTerrainBox: () => null,
});
