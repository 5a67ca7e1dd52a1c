import * as THREE from 'three';
import type { SceneLayer } from '../core/sceneLayer';
import type { ModelAssetCache } from '../models';
import { builtinModelFailure, builtinModelOf, readResource, vehicleDisplaySize, type ResourceReader } from './builtinModels';
import { canInstance, ModelInstances } from './modelInstances';
import { SegmentBatch, type BatchSlot } from './segmentBatch';
import { TrailBuffer, type TrailPoint } from './TrailBuffer';
import { VehicleModelNode } from './VehicleModelNode';

export const TRAIL_CAPACITY = 500;
export const TRAIL_MIN_INTERVAL_MS = 500;
export const TRAIL_MIN_STEP_M = 0.01;
export const TRAIL_COLOUR = 0x4fc3f7;
export const ROUTE_COLOUR = 0xffb400;

interface Entry {
  type: string;
  renderer: VehicleModelNode;
  cacheKey: string | null;
  /** Where the vehicle's instance of a shared model stands, when its model is drawn instanced. */
  anchor: THREE.Object3D | null;
  trail: TrailBuffer;
  trailLine: BatchSlot;
  trailVisible: boolean;
  /** The vehicle is shown at all: its lines go with it. */
  shown: boolean;
  lastTrailPointAtMs: number;
  routePoints: TrailPoint[] | null;
  routeClosed: boolean;
  routeLine: BatchSlot;
}

export interface VehicleFleetDeps {
  cache: ModelAssetCache;
  readResource?: ResourceReader;
  warn?: (line: string, error: unknown) => void;
}

/** The fleet's group: once the world matrices are updated, the instanced models follow their anchors. */
class FleetGroup extends THREE.Group {
  constructor(readonly afterUpdate: () => void) {
    super();
  }

  override updateMatrixWorld(force?: boolean): void {
    super.updateMatrixWorld(force);
    this.afterUpdate();
  }
}

/** Every vehicle node with its trail and route line, and the built-in models they fall back on. */
export class VehicleFleetLayer implements SceneLayer {
  readonly id = 'vehicleFleet';
  readonly group: THREE.Group = new FleetGroup(() => {
    for (const instances of this.#instances.values()) instances.sync();
  });

  get object(): THREE.Object3D {
    return this.group;
  }
  readonly #entries = new Map<string, Entry>();
  readonly #instances = new Map<string, ModelInstances>();
  readonly #loading = new Map<string, Promise<void>>();
  readonly #cache: ModelAssetCache;
  readonly #read: ResourceReader;
  readonly #warn: (line: string, error: unknown) => void;
  // Trails and routes share one line, each coloured per vertex: one draw call for all of them.
  readonly #lineMaterial = new THREE.LineBasicMaterial({ opacity: 0.85, transparent: true });
  // Room for a few full trails and routes before the shared buffer grows.
  readonly #lines = new SegmentBatch(this.#lineMaterial, 4 * (TRAIL_CAPACITY - 1 + 64));
  #onModelAttached: (() => void) | null = null;
  #disposed = false;

  constructor(deps: VehicleFleetDeps) {
    this.group.name = 'vehicules';
    this.#cache = deps.cache;
    this.#read = deps.readResource ?? readResource;
    this.#warn = deps.warn ?? ((line, error) => console.warn(line, error));
  }

  onModelAttached(listener: (() => void) | null): void {
    this.#onModelAttached = listener;
  }

  ensurePresent(id: string, type: string): void {
    const known = this.#entries.get(id);
    if (known) {
      known.type = type;
      return;
    }
    const renderer = new VehicleModelNode({ displaySize: vehicleDisplaySize(type) });
    // Placed only through `setTransform`, which recomposes the matrix when the pose changes.
    renderer.root.matrixAutoUpdate = false;
    const entry: Entry = {
      type,
      renderer,
      cacheKey: null,
      anchor: null,
      trail: new TrailBuffer(TRAIL_CAPACITY),
      trailLine: this.#lines.slot(TRAIL_CAPACITY - 1, TRAIL_COLOUR),
      trailVisible: true,
      shown: true,
      lastTrailPointAtMs: 0,
      routePoints: null,
      routeClosed: false,
      routeLine: this.#lines.slot(64, ROUTE_COLOUR),
    };
    // The shared line stands in the scene only while a vehicle does.
    if (this.#entries.size === 0) this.group.add(this.#lines.line);
    this.#entries.set(id, entry);
    this.group.add(renderer.root);
  }

  has(id: string): boolean {
    return this.#entries.has(id);
  }

  ids(): IterableIterator<string> {
    return this.#entries.keys();
  }

  getRenderer(id: string): VehicleModelNode | null {
    return this.#entries.get(id)?.renderer ?? null;
  }

  cleModele(id: string): string | null {
    return this.#entries.get(id)?.cacheKey ?? null;
  }

  /** The built-in key of a type once its model is in the cache, else null; never throws. */
  async chargerModeleParDefaut(type: string): Promise<string | null> {
    const { key } = builtinModelOf(type);
    if (this.#cache.isAssetLoaded(key)) return key;
    try {
      await this.#loadBuiltin(type);
      if (!this.#cache.isAssetLoaded(key)) {
        this.#loading.delete(key);
        await this.#loadBuiltin(type);
      }
    } catch {
      return null;
    }
    return this.#cache.isAssetLoaded(key) ? key : null;
  }

  async ensureDefaultModelLoaded(id: string, type: string): Promise<void> {
    const key = await this.chargerModeleParDefaut(type);
    const entry = this.#entries.get(id);
    if (!key || !entry || this.#disposed || entry.renderer.aUnModele) return;
    this.setModel(id, key, type);
  }

  setModel(id: string, key: string, type: string): void {
    const entry = this.#entries.get(id);
    if (!entry || entry.cacheKey === key) return;
    const baked = this.#cache.retainBaked(key);
    const bounds = this.#cache.getAssetBounds(key);
    if (!baked || !bounds) {
      if (baked) this.#cache.release(key);
      return;
    }
    this.#detach(entry);
    entry.renderer.setModel(this.#modelFor(entry, key, baked), bounds, type === 'vessel' ? 'bottom' : 'center');
    entry.cacheKey = key;
    this.#onModelAttached?.();
  }

  clearModel(id: string): void {
    const entry = this.#entries.get(id);
    if (!entry?.cacheKey) return;
    this.#detach(entry);
    entry.renderer.clearModel();
  }

  setDisplaySize(id: string, metres: number): void {
    this.#entries.get(id)?.renderer.setDisplaySize(metres);
  }

  /** Shows or hides the vehicle with its trail and route. */
  setVisible(id: string, visible: boolean): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.shown = visible;
    entry.renderer.setVisible(visible);
    this.#applyLines(entry);
  }

  appendTrailPoint(id: string, x: number, y: number, z: number, nowMs: number, exaggeration: number): void {
    const entry = this.#entries.get(id);
    if (!entry || nowMs - entry.lastTrailPointAtMs < TRAIL_MIN_INTERVAL_MS) return;
    const last = entry.trail.dernier();
    if (last && Math.hypot(x - last.x, y - last.y, z - last.z) < TRAIL_MIN_STEP_M) return;
    entry.lastTrailPointAtMs = nowMs;
    entry.trail.ajouter({ x, y, z });
    this.rebuildTrail(id, exaggeration);
  }

  couperTrainee(id: string): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.trail.couper();
    entry.lastTrailPointAtMs = 0;
  }

  getTrailPoints(id: string): readonly TrailPoint[] {
    return this.#entries.get(id)?.trail.points() ?? [];
  }

  getTrailRuns(id: string): readonly (readonly TrailPoint[])[] {
    return this.#entries.get(id)?.trail.lesTroncons() ?? [];
  }

  rebuildTrail(id: string, exaggeration: number): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.trailLine.drawRuns(entry.trail.lesTroncons(), exaggeration);
    this.#applyLines(entry);
  }

  setTrailVisible(id: string, visible: boolean): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.trailVisible = visible;
    this.#applyLines(entry);
  }

  clearTrail(id: string, exaggeration: number): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.trail.vider();
    entry.lastTrailPointAtMs = 0;
    this.rebuildTrail(id, exaggeration);
  }

  setRoute(id: string, points: readonly TrailPoint[] | null, closed: boolean, exaggeration: number): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.routePoints = points ? points.map((p) => ({ x: p.x, y: p.y, z: p.z })) : null;
    entry.routeClosed = closed;
    this.rebuildRoute(id, exaggeration);
  }

  rebuildRoute(id: string, exaggeration: number): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    entry.routeLine.drawPath(entry.routePoints ?? [], entry.routeClosed, exaggeration);
    this.#applyLines(entry);
  }

  remove(id: string): void {
    const entry = this.#entries.get(id);
    if (!entry) return;
    this.#entries.delete(id);
    entry.renderer.dispose();
    this.#detach(entry);
    entry.trailLine.dispose();
    entry.routeLine.dispose();
    if (this.#entries.size === 0) {
      this.group.remove(this.#lines.line);
      // Its shader program goes with the last vehicle too; three builds it again if one comes back.
      this.#lineMaterial.dispose();
    }
  }

  dispose(): void {
    this.#disposed = true;
    for (const id of [...this.#entries.keys()]) this.remove(id);
    this.#lines.dispose();
    this.#lineMaterial.dispose();
    this.group.removeFromParent();
  }

  /** An anchor among the model's instances, or a clone of its own when it cannot be instanced. */
  #modelFor(entry: Entry, key: string, baked: THREE.Group): THREE.Object3D {
    if (!canInstance(baked)) return baked.clone(true);
    let instances = this.#instances.get(key);
    if (!instances) {
      instances = new ModelInstances(baked, this.group);
      this.#instances.set(key, instances);
    }
    entry.anchor = instances.add();
    return entry.anchor;
  }

  /** Lets go of the vehicle's model: its instance, then its hold on the cache. */
  #detach(entry: Entry): void {
    if (!entry.cacheKey) return;
    const instances = this.#instances.get(entry.cacheKey);
    if (instances && entry.anchor) {
      instances.remove(entry.anchor);
      if (instances.size === 0) {
        instances.dispose();
        this.#instances.delete(entry.cacheKey);
      }
    }
    entry.anchor = null;
    this.#cache.release(entry.cacheKey);
    entry.cacheKey = null;
  }

  #applyLines(entry: Entry): void {
    entry.trailLine.setShown(entry.shown && entry.trailVisible);
    entry.routeLine.setShown(entry.shown);
  }

  #loadBuiltin(type: string): Promise<void> {
    const { key, file } = builtinModelOf(type);
    let pending = this.#loading.get(key);
    if (!pending) {
      pending = (async () => {
        try {
          const bytes = await this.#read(file);
          await this.#cache.ensureAssetLoaded(key, 'glb', bytes);
        } catch (error) {
          this.#warn(builtinModelFailure(file), error);
          this.#loading.delete(key);
          throw error;
        }
      })();
      this.#loading.set(key, pending);
    }
    return pending;
  }
}
