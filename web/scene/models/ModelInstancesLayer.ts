import * as THREE from 'three';
import { orientationQuaternion, type EnuProjector } from '../../geo';
import type { LayerHost, SceneLayer, Unsubscribe } from '../core/sceneLayer';
import { MODEL_INSTANCE_LAYER, type ModelInstanceInput, type ModelInstancesLayer as Contract } from '../features/modelInstances';
import type { CachedBounds, ModelAssetCache, ModelFormat } from './ModelAssetCache';

export const SELECTION_COLOUR = 0xffb020;

interface Placed {
  modelAssetId: string;
  group: THREE.Group;
  pivot: THREE.Group;
  clone: THREE.Object3D;
}

/** The placed models: one clone of the shared parsed asset per placement, resting on its anchor. */
export class ModelInstancesLayer implements SceneLayer, Contract {
  readonly id = MODEL_INSTANCE_LAYER;
  readonly object = new THREE.Group();
  readonly #cache: ModelAssetCache;
  readonly #placed = new Map<string, Placed>();
  readonly #owners = new Map<THREE.Object3D, string>();
  #selectedId: string | null = null;
  #box: THREE.BoxHelper | null = null;
  #unsubscribe: Unsubscribe | null = null;
  #host: LayerHost | null = null;

  constructor(cache: ModelAssetCache) {
    this.#cache = cache;
    this.object.name = 'modelInstances';
  }

  attach(host: LayerHost): void {
    this.#host = host;
    this.#unsubscribe = host.on('pickModel', (raycaster) => this.pick(raycaster));
  }

  ensureAssetLoaded(assetId: string, format: ModelFormat, bytes: Uint8Array): Promise<void> {
    return this.#cache.ensureAssetLoaded(assetId, format, bytes);
  }

  isAssetLoaded(assetId: string): boolean {
    return this.#cache.isAssetLoaded(assetId);
  }

  getAssetBounds(assetId: string): CachedBounds | null {
    return this.#cache.getAssetBounds(assetId);
  }

  upsert(instance: ModelInstanceInput, projector: EnuProjector, exaggeration: number): void {
    let placed = this.#placed.get(instance.id);
    if (placed && placed.modelAssetId !== instance.modelAssetId) {
      this.remove(instance.id);
      placed = undefined;
    }
    if (!placed) {
      if (!this.#cache.isAssetLoaded(instance.modelAssetId)) return;
      placed = this.#place(instance);
    }
    const [x, y, z] = projector.toSceneLocal(instance.longitude, instance.latitude, instance.elevation);
    placed.group.position.set(x, y * exaggeration, z);
    placed.group.quaternion.copy(orientationQuaternion(instance.headingDeg, instance.pitchDeg, instance.rollDeg));
    placed.group.visible = instance.visible;
    placed.clone.scale.setScalar(instance.displayScale);
    this.updatePivotForScale(instance.id, instance.displayScale);
    // Picks and the selection box may come before the next frame.
    placed.group.updateMatrixWorld(true);
    if (this.#selectedId === instance.id) this.refreshSelectionHighlight();
  }

  #place(instance: ModelInstanceInput): Placed {
    const source = this.#cache.retain(instance.modelAssetId)!;
    const clone = source.clone(true);
    const pivot = new THREE.Group();
    const group = new THREE.Group();
    group.name = `model:${instance.id}`;
    pivot.add(clone);
    group.add(pivot);
    this.object.add(group);
    clone.traverse((o) => {
      if ((o as THREE.Mesh).isMesh || (o as THREE.Points).isPoints) this.#owners.set(o, instance.id);
    });
    this.#owners.set(group, instance.id);
    const placed = { modelAssetId: instance.modelAssetId, group, pivot, clone };
    this.#placed.set(instance.id, placed);
    this.#host?.demanderPrechauffage();
    if (this.#selectedId === instance.id) this.setSelected(instance.id);
    return placed;
  }

  remove(instanceId: string): void {
    const placed = this.#placed.get(instanceId);
    if (!placed) return;
    placed.group.removeFromParent();
    placed.group.traverse((o) => this.#owners.delete(o));
    this.#placed.delete(instanceId);
    this.#cache.release(placed.modelAssetId);
    if (this.#selectedId === instanceId) this.#dropBox();
  }

  setSelected(instanceId: string | null): void {
    this.#selectedId = instanceId;
    this.#dropBox();
    const placed = instanceId ? this.#placed.get(instanceId) : undefined;
    if (!placed) return;
    this.#box = new THREE.BoxHelper(placed.pivot, SELECTION_COLOUR);
    this.#box.name = 'modelSelection';
    this.object.add(this.#box);
    this.refreshSelectionHighlight();
  }

  refreshSelectionHighlight(): void {
    const placed = this.#selectedId ? this.#placed.get(this.#selectedId) : undefined;
    if (!this.#box || !placed) return;
    placed.group.updateMatrixWorld(true);
    this.#box.update();
    this.#box.visible = placed.group.visible;
  }

  #dropBox(): void {
    if (!this.#box) return;
    this.#box.removeFromParent();
    this.#box.dispose();
    this.#box = null;
  }

  setLayerVisible(visible: boolean): void {
    this.object.visible = visible;
  }

  getInstancePosition(instanceId: string): THREE.Vector3 | null {
    return this.#placed.get(instanceId)?.group.position.clone() ?? null;
  }

  getInstanceGroup(instanceId: string): THREE.Object3D | null {
    return this.#placed.get(instanceId)?.group ?? null;
  }

  getClonedRoot(instanceId: string): THREE.Object3D | null {
    return this.#placed.get(instanceId)?.clone ?? null;
  }

  getPivotGroup(instanceId: string): THREE.Object3D | null {
    return this.#placed.get(instanceId)?.pivot ?? null;
  }

  /** Keeps the lowest point on the anchor while the scale changes. */
  updatePivotForScale(instanceId: string, scale: number): void {
    const placed = this.#placed.get(instanceId);
    const bounds = placed ? this.#cache.getAssetBounds(placed.modelAssetId) : null;
    if (!placed || !bounds) return;
    placed.pivot.position.set(0, -bounds.min.y * scale, 0);
  }

  /** The nearest visible placement the ray meets. */
  pick(raycaster: THREE.Raycaster): string | null {
    if (!this.object.visible) return null;
    const groups = [...this.#placed.values()].filter((p) => p.group.visible).map((p) => p.group);
    for (const hit of raycaster.intersectObjects(groups, true)) {
      if (!shownUpTo(hit.object, this.object)) continue;
      for (let o: THREE.Object3D | null = hit.object; o && o !== this.object; o = o.parent) {
        const id = this.#owners.get(o);
        if (id) return id;
      }
    }
    return null;
  }

  dispose(): void {
    this.#unsubscribe?.();
    this.#unsubscribe = null;
    for (const id of [...this.#placed.keys()]) this.remove(id);
    this.#dropBox();
    this.#host = null;
  }
}

function shownUpTo(object: THREE.Object3D, root: THREE.Object3D): boolean {
  for (let o: THREE.Object3D | null = object; o && o !== root; o = o.parent) if (!o.visible) return false;
  return true;
}
