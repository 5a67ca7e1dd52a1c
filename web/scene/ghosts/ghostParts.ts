import type * as THREE from 'three';
import type { TrailStore } from './GhostTrail';

// What the ghost renderer needs from the vehicles' side: their model cache,
// built-in models, scene node and trail store.

export interface GhostModelCache {
  has(key: string): boolean;
  /** The baked model under key, counted once more; null when the cache lacks it or its bounds. */
  retain(key: string): THREE.Object3D | null;
  release(key: string): void;
  /** The model's bounds as loaded, which size it on its hull. */
  bounds(key: string): GhostModelBounds | null;
}

export interface GhostModelBounds {
  min: { x: number; y: number; z: number };
  max: { x: number; y: number; z: number };
}

/** A vehicle node without placeholder, wearing the model it is given. */
export interface GhostHull {
  readonly root: THREE.Object3D;
  setModel(model: THREE.Object3D, bounds: GhostModelBounds): void;
  hasModel(): boolean;
  setDisplaySize(metres: number): void;
  setVisible(visible: boolean): void;
  setTooSmall(tooSmall: boolean): void;
  dispose(): void;
}

export interface GhostParts {
  cache: GhostModelCache;
  /** Loads the built-in model of a vehicle type; resolves with its cache key. */
  loadDefaultModel(type: string): Promise<string>;
  createHull(type: string): GhostHull;
  createTrail(capacity: number): TrailStore;
  displaySize(type: string): number;
}
