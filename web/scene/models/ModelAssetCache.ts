import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';
import { bakeModel } from './bakeModel';
import { loadModel, type ModelFormat } from '../../layers/models/loadModel';

export type { ModelFormat };

const FORMATS: readonly string[] = ['glb', 'gltf', 'obj', 'ply'];

export interface CachedBounds {
  min: { x: number; y: number; z: number };
  max: { x: number; y: number; z: number };
}

interface Entry {
  scene: THREE.Group;
  bounds: CachedBounds;
  baked: THREE.Group | null | undefined;
  refCount: number;
}

/** The scene's shared, reference-counted parsed models, by asset id or built-in key. */
export class ModelAssetCache implements SceneLayer {
  readonly id = 'modelAssetCache';
  readonly #entries = new Map<string, Entry>();
  readonly #warn: (line: string) => void;

  constructor(warn: (line: string) => void = (line) => console.warn(line)) {
    this.#warn = warn;
  }

  async ensureAssetLoaded(key: string, format: ModelFormat, bytes: Uint8Array): Promise<void> {
    if (this.#entries.has(key)) return;
    if (!FORMATS.includes(format)) throw new Error(`Unsupported model format: "${String(format)}".`);
    const { scene, bounds } = await loadModel(bytes, format);
    if (this.#entries.has(key)) {
      disposeTree(scene);
      return;
    }
    this.#entries.set(key, {
      scene,
      bounds: { min: { ...bounds.min }, max: { ...bounds.max } },
      baked: undefined,
      refCount: 0,
    });
  }

  isAssetLoaded(key: string): boolean {
    return this.#entries.has(key);
  }

  getAssetBounds(key: string): CachedBounds | null {
    return this.#entries.get(key)?.bounds ?? null;
  }

  /** The parsed scene, counted as one more user; callers clone it. */
  retain(key: string): THREE.Group | null {
    const entry = this.#entries.get(key);
    if (!entry) return null;
    entry.refCount += 1;
    return entry.scene;
  }

  /** The merged form (or the parsed scene when it cannot merge), counted as one more user. */
  retainBaked(key: string): THREE.Group | null {
    const entry = this.#entries.get(key);
    if (!entry) return null;
    if (entry.baked === undefined) {
      singlePassDoubleSided(entry.scene);
      try {
        entry.baked = bakeModel(entry.scene);
      } catch {
        this.#warn(`Model "${key}" could not be merged -- drawing it as loaded.`);
        entry.baked = null;
      }
    }
    entry.refCount += 1;
    return entry.baked ?? entry.scene;
  }

  release(key: string): void {
    const entry = this.#entries.get(key);
    if (!entry) return;
    entry.refCount -= 1;
    if (entry.refCount > 0) return;
    disposeTree(entry.scene);
    if (entry.baked) disposeTree(entry.baked);
    this.#entries.delete(key);
  }

  dispose(): void {
    for (const entry of this.#entries.values()) {
      disposeTree(entry.scene);
      if (entry.baked) disposeTree(entry.baked);
    }
    this.#entries.clear();
  }
}

function singlePassDoubleSided(scene: THREE.Object3D): void {
  scene.traverse((o) => {
    const materials = (o as THREE.Mesh).material;
    for (const m of Array.isArray(materials) ? materials : materials ? [materials] : []) {
      if (m.transparent && m.side === THREE.DoubleSide) m.forceSinglePass = true;
    }
  });
}

function disposeTree(root: THREE.Object3D): void {
  const seen = new Set<{ dispose(): void }>();
  root.traverse((o) => {
    const mesh = o as THREE.Mesh;
    if (mesh.geometry) seen.add(mesh.geometry);
    const materials = mesh.material;
    for (const m of Array.isArray(materials) ? materials : materials ? [materials] : []) {
      seen.add(m);
      for (const value of Object.values(m)) if ((value as THREE.Texture)?.isTexture) seen.add(value as THREE.Texture);
    }
  });
  for (const item of seen) item.dispose();
}
