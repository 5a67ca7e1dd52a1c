import type * as THREE from 'three';

// The hooks the scene's parts plug into, by name.

/** Around the terrain layers: questions they ask and notices they give. */
export interface TerrainHooks {
  /** Height of the context surface under (x, z) when no terrain answers. */
  contextRelief(x: number, z: number): number | null;
  /** The box to frame when there is no terrain. */
  noTerrainBox(): THREE.Box3 | null;
  /** A layer's palette or inversion changed (the context follows its reference layer). */
  paletteChanged(layerId: string, palette: string, invert: boolean): void;
  /** A layer's exaggeration changed: routes, trails, corridors, vector layers, the context. */
  exaggerationChanged(layerId: string, factor: number): void;
  /** A layer goes (removed or replaced): vehicles detach, the context goes with its reference. */
  layerRemoved(layerId: string): void;
  /** A layer was added: coverage colours must be handed again. */
  coverageForgotten(): void;
}

export interface ContextSurface {
  layerId: string;
  intersect(ray: THREE.Ray, near: number, far: number): THREE.Intersection | null;
}

/** What the layers lend to the pointer's picking; the first answer that is not null wins. */
export interface PickHooks {
  /** The surrounding-seabed surface's ray test (true heights) with its reference layer, while shown. */
  contextSurface(): ContextSurface | null;
  pickModel(raycaster: THREE.Raycaster): string | null;
  pickCtdCast(raycaster: THREE.Raycaster): string | null;
  pickCtdSample(raycaster: THREE.Raycaster): { castId: string; sample: unknown } | null;
  pickVectorFeature(raycaster: THREE.Raycaster): { layerId: string; featureIndex: number } | null;
}

export type SceneHooks = TerrainHooks & PickHooks;
