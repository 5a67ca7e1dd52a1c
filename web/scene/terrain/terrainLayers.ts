import * as THREE from 'three';
import {
  createTerrainMaterial,
  defaultWaterStyle,
  frameHeightAt,
  type GridStyle,
  type TerrainMesh,
  type TerrainGridSettings,
  type WaterStyle,
} from '../../terrain';
import { createEnuProjector, type FrameOrigin } from '../../geo';
import { seaBoundsFromChunks, type DepthScaleRuler, type RulerFrame, type SeaBounds, type SeaVolume } from '../sea';
import { THROTTLE_MS } from '../frameSteps';
import { adaptiveGridSpacing, minorGridSpacing } from '../gridSpacing';
import { chunkGeometry } from './chunkGeometry';
import { forgetCellGrid } from './cellRays';
import { ChunkBatch, ChunkBatchDepthPass, levelRoom } from './chunkBatch';
import { buildRayTree, ChunkMesh, freeGeometry } from './chunkMesh';
import { LevelPass } from './levelPass';
import { pixelsPerMetre, startLevel } from './lodRule';
import { ChunkRayIndex } from './rayIndex';
import { RebuildCost } from './rebuildCost';
import { SpareLevels } from './spareLevels';
import { noTerrainHooks, type ChunkEntry, type SceneTerrainLayer, type TerrainLayerHooks } from './terrainLayer';

export const INITIAL_GRID: Readonly<GridStyle> = Object.freeze({
  visible: false,
  mode: 'auto',
  majorSpacing: 0,
  majorLinesVisible: true,
  minorLinesVisible: true,
  opacity: 0.35,
  color: '#8fb3c7',
});
const PROBE_LIFT = 10;
const TREE_SLICE_MS = 2;
/**
 * A level pass's share of a frame for rebuilds: two or three full-detail chunks. A zoom switches a
 * few hundred chunks over a few hundred frames, so the rest land within a few frames.
 */
export const LEVEL_REBUILD_BUDGET_MS = 1;
/** Levels left lately are kept up to this share of the terrain's own bytes, and at most SPARE_MAX_BYTES. */
const SPARE_SHARE = 0.1;
const SPARE_MAX_BYTES = 16 * 1024 * 1024;

function terrainBytes(mesh: TerrainMesh): number {
  let bytes = 0;
  for (const chunk of mesh.chunks) {
    for (const lod of chunk.lods) bytes += lod.positions.byteLength + lod.indices.byteLength + lod.elevations.byteLength + lod.edgeFade.byteLength;
  }
  return bytes;
}

/** A layer's level rule over its chunks, the levels drawn (dense), the chunks waiting for their chosen level, and the levels its chunks left. */
interface LevelPlan {
  pass: LevelPass;
  drawn: Uint8Array;
  pending: Set<number>;
  spares: SpareLevels;
}

export interface TerrainLayerDeps {
  scene: THREE.Scene;
  createSea(): SeaVolume;
  createRuler(): DepthScaleRuler;
  requestWarmUp(): void;
  now(): number;
  /** Time a routine level pass may spend on rebuilds before leaving the rest to the next frames (no limit when left out). */
  rebuildBudgetMs?: number;
  hooks?: Partial<TerrainLayerHooks>;
}

/** The terrain layers of one scene: their chunks, levels, look, bounds and rays. */
export class TerrainLayers {
  readonly layers = new Map<string, SceneTerrainLayer>();
  readonly meshToLayerId = new WeakMap<THREE.Object3D, string>();
  readonly hooks: TerrainLayerHooks;
  gridSettings: GridStyle = { ...INITIAL_GRID };
  autoGridSpacing = 0;
  echelleProfondeur: DepthScaleRuler | null = null;
  lastLodRun = 0;
  lastGridRun = 0;

  readonly #deps: TerrainLayerDeps;
  readonly #rays = new ChunkRayIndex();
  #raysStale = true;
  #boxStale = true;
  /** Box of the visible layers in true heights, kept with the ray grid. */
  #visibleBox: THREE.Box3 | null = null;
  readonly #treeQueue = new Set<THREE.BufferGeometry>();
  readonly #levelPasses = new Map<string, LevelPlan>();
  #pendingRebuilds = 0;
  readonly #rebuildCost = new RebuildCost();
  /** The chunks' sphere, kept until a layer comes or goes (undefined: to be taken again). */
  #sphere: THREE.Sphere | null | undefined = undefined;
  readonly #eye = new THREE.Vector3();
  readonly #raycaster = new THREE.Raycaster();

  constructor(deps: TerrainLayerDeps) {
    this.#deps = deps;
    this.hooks = { ...noTerrainHooks(), ...deps.hooks };
  }

  add(layerId: string, mesh: TerrainMesh, origin: FrameOrigin | null = null): SceneTerrainLayer {
    this.remove(layerId);
    const material = createTerrainMaterial(mesh.elevationRange, 'deep', { supportsEdgeFade: true });
    material.setGrid(this.effectiveGrid());
    material.setCourbeTons(true);
    const group = new THREE.Group();
    group.name = `terrain:${layerId}`;
    const entries: ChunkEntry[] = [];
    const bounds = new THREE.Box3();
    // The chunk meshes answer rays and hold each level's geometry; the batch draws them.
    for (const chunk of mesh.chunks) {
      if (chunk.lods.length === 0) continue;
      const level = startLevel(mesh.errorLevels.length, chunk.lods.length);
      const geometry = chunkGeometry(chunk, chunk.lods[level]);
      const chunkMesh = new ChunkMesh(geometry, material);
      chunkMesh.exaggerate(1);
      entries.push({ mesh: chunkMesh, chunk, currentLod: level });
      this.meshToLayerId.set(chunkMesh, layerId);
      this.#treeQueue.add(geometry);
      if (geometry.boundingBox) bounds.union(geometry.boundingBox);
    }
    const room = levelRoom(entries.map((e) => e.chunk));
    let vertices = 0;
    let indices = 0;
    for (const e of entries) {
      vertices += room.vertices[e.currentLod];
      indices += room.indices[e.currentLod];
    }
    const batch = new ChunkBatch(material, entries.length, room, vertices, indices);
    entries.forEach((e, i) => batch.place(i, e.currentLod, e.mesh.geometry, e.mesh.boundingSphere));
    group.add(batch);
    this.#deps.scene.add(group);

    // the sea reaches the drawn seabed, in frame heights
    const seaBounds = seaBoundsFromChunks(mesh.chunks, mesh.heightRange);
    let water: SeaVolume | null = null;
    if (seaBounds) {
      water = this.#deps.createSea();
      water.setBounds(seaBounds);
      water.setStyle({ ...defaultWaterStyle });
      this.#deps.scene.add(water.group);
    }
    // the ruler reads true depths: its bottom is the lowest elevation, placed through the frame
    const empriseEchelle: SeaBounds | null = seaBounds && {
      ...seaBounds,
      ...(bounds.isEmpty() ? {} : { minX: bounds.min.x, maxX: bounds.max.x, minZ: bounds.min.z, maxZ: bounds.max.z }),
      bottomElevation: Math.min(mesh.elevationRange.min, seaBounds.seaLevel),
    };
    const layer: SceneTerrainLayer = {
      id: layerId,
      group,
      material,
      entries,
      batch,
      prePass: null,
      projector: origin ? createEnuProjector(origin) : null,
      water,
      empriseEchelle,
      echelleMontree: true,
      exaggeration: 1,
      elevationRange: { ...mesh.elevationRange },
      heightRange: { ...mesh.heightRange },
      palette: 'deep',
      invertRamp: false,
    };
    this.layers.set(layerId, layer);
    this.#sphere = undefined;
    const drawn = Uint8Array.from(entries, (e) => e.currentLod);
    const levelPass = new LevelPass(entries.map((e) => e.chunk), drawn);
    const spares = new SpareLevels(Math.min(SPARE_MAX_BYTES, SPARE_SHARE * terrainBytes(mesh)));
    this.#levelPasses.set(layerId, { pass: levelPass, drawn, pending: new Set(), spares });
    this.#raysStale = true;
    this.aggregateDepthRuler();
    this.lastLodRun = 0;
    this.hooks.coverageForgotten();
    this.#deps.requestWarmUp();
    return layer;
  }

  remove(layerId: string): void {
    const layer = this.layers.get(layerId);
    if (!layer) return;
    this.hooks.layerRemoved(layerId);
    layer.group.removeFromParent();
    for (const entry of layer.entries) {
      this.#freeChunkGeometry(entry.mesh.geometry);
      if (entry.visee) this.#freeChunkGeometry(entry.visee.geometry);
    }
    layer.prePass?.removeFromParent();
    layer.prePass = null;
    layer.batch.dispose();
    for (const geometry of this.#levelPasses.get(layerId)?.spares.clear() ?? []) this.#freeChunkGeometry(geometry);
    const m = layer.material;
    m.rampTexture.dispose();
    m.coveragePlaceholderTexture.dispose();
    m.imageryPlaceholderTexture.dispose();
    m.dispose();
    if (layer.water) {
      layer.water.group.removeFromParent();
      layer.water.dispose();
    }
    this.layers.delete(layerId);
    this.#sphere = undefined;
    this.#pendingRebuilds -= this.#levelPasses.get(layerId)?.pending.size ?? 0;
    this.#levelPasses.delete(layerId);
    // The grid holds the removed meshes until the next ray would rebuild it.
    this.#rays.rebuild([]);
    this.#visibleBox = null;
    this.#raysStale = true;
    this.aggregateDepthRuler();
  }

  setVisible(layerId: string, visible: boolean): void {
    const layer = this.layers.get(layerId);
    if (!layer) return;
    layer.group.visible = visible;
    this.#raysStale = true;
    this.aggregateDepthRuler();
  }

  setExaggeration(layerId: string, factor: number): void {
    const layer = this.layers.get(layerId);
    if (!layer || !Number.isFinite(factor) || factor <= 0) return;
    layer.exaggeration = factor;
    layer.material.setVerticalExaggeration(factor);
    layer.water?.setVerticalExaggeration(factor);
    for (const entry of layer.entries) entry.mesh.exaggerate(factor);
    layer.batch.computeBoundingSphere();
    this.aggregateDepthRuler();
    this.lastLodRun = 0;
    this.hooks.exaggerationChanged(layerId, factor);
  }

  setOpacity(layerId: string, opacity: number): void {
    const layer = this.layers.get(layerId);
    if (!layer) return;
    const m = layer.material;
    const transparent = opacity < 1;
    if (m.transparent !== transparent) m.needsUpdate = true;
    m.transparent = transparent;
    m.opacity = opacity;
    m.depthWrite = !transparent;
    if (transparent && !layer.prePass) {
      layer.prePass = new ChunkBatchDepthPass(layer.batch);
      layer.group.add(layer.prePass);
    } else if (!transparent && layer.prePass) {
      layer.prePass.removeFromParent();
      layer.prePass = null;
    }
  }

  setColorMode(layerId: string, mode: string): void {
    this.layers.get(layerId)?.material.setColorMode(mode);
  }

  setElevationRange(layerId: string, min: number, max: number): void {
    this.layers.get(layerId)?.material.setElevationRange(min, max);
  }

  setPalette(layerId: string, paletteId: string): void {
    const layer = this.layers.get(layerId);
    if (!layer) return;
    layer.palette = paletteId;
    layer.material.setElevationPalette(paletteId);
    this.hooks.paletteChanged(layerId, layer.palette, layer.invertRamp);
  }

  setInvertRamp(layerId: string, invert: boolean): void {
    const layer = this.layers.get(layerId);
    if (!layer) return;
    layer.invertRamp = invert;
    layer.material.setInvertRamp(invert);
    this.hooks.paletteChanged(layerId, layer.palette, layer.invertRamp);
  }

  setSolidColor(layerId: string, colour: string): void {
    this.layers.get(layerId)?.material.setSolidColor(colour);
  }

  setWireframe(layerId: string, on: boolean): void {
    const layer = this.layers.get(layerId);
    if (layer) layer.material.wireframe = on;
  }

  setContours(layerId: string, enabled: boolean, interval: number): void {
    this.layers.get(layerId)?.material.setContours(enabled, interval);
  }

  setWaterStyle(layerId: string, style: WaterStyle): void {
    this.layers.get(layerId)?.water?.setStyle(style);
  }

  setDepthScaleVisible(layerId: string, on: boolean): void {
    const layer = this.layers.get(layerId);
    if (!layer) return;
    layer.echelleMontree = on;
    this.aggregateDepthRuler();
  }

  setGridStyle(style: GridStyle): void {
    this.gridSettings = { ...style };
    this.#pushGrid();
  }

  effectiveGrid(): TerrainGridSettings {
    const g = this.gridSettings;
    const s = g.mode === 'auto' && this.autoGridSpacing > 0 ? this.autoGridSpacing : g.majorSpacing;
    return {
      visible: g.visible,
      majorSpacing: g.majorLinesVisible ? s : 0,
      minorSpacing: g.minorLinesVisible ? minorGridSpacing(s) : 0,
      opacity: g.opacity,
      color: g.color,
    };
  }

  /** Picks the grid spacing for the current zoom; at most every 150 ms. */
  updateAdaptiveGrid(now: number, distanceToTarget: number, viewHeightPx: number): void {
    const g = this.gridSettings;
    if (!g.visible || g.mode !== 'auto' || now - this.lastGridRun < THROTTLE_MS) return;
    this.lastGridRun = now;
    const spacing = adaptiveGridSpacing({ distanceToTarget, verticalFovDegrees: 50, viewportHeightPx: viewHeightPx }, this.autoGridSpacing);
    if (spacing === this.autoGridSpacing) return;
    this.autoGridSpacing = spacing;
    this.#pushGrid();
  }

  /**
   * Switches chunk levels by distance; the choice at most every 150 ms unless the last run was
   * reset to 0. In a routine pass, a rebuild that would take the pass past the deps' budget waits
   * for the next calls, the level drawn so far staying on screen, so a ring of chunks crossing a
   * level together never lands in one frame; the oldest choices land first, and every call lands
   * at least one (at a few frames a second every call chooses). A pass forced by that reset
   * rebuilds everything at once.
   */
  updateLod(now: number, camera: THREE.PerspectiveCamera, viewHeightPx: number): number {
    const forced = this.lastLodRun === 0;
    const choose = forced || now - this.lastLodRun >= THROTTLE_MS;
    if (!choose && this.#pendingRebuilds === 0) return 0;
    const start = this.#deps.now();
    const budget = forced ? Infinity : (this.#deps.rebuildBudgetMs ?? Infinity);
    if (choose) this.#chooseLevels(now, camera, viewHeightPx);
    let rebuilt = 0;
    // The clock is read once a rebuild, after it: that reading times the build and starts the next one.
    let last = start;
    for (const layer of this.layers.values()) {
      const planned = this.#levelPasses.get(layer.id);
      if (!layer.group.visible || !planned) continue;
      const { pending, drawn, spares } = planned;
      const levels = planned.pass.levels;
      for (const i of pending) {
        const level = levels[i];
        if (level !== drawn[i]) {
          const kept = spares.has(i, level);
          const cost = kept ? 0 : this.#rebuildCost.predict(level, layer.entries[i].chunk.lods[level].triangleCount);
          if (rebuilt > 0 && last - start + cost > budget) break;
          this.#swapLevel(layer, planned, i, level);
          rebuilt += 1;
          const now = this.#deps.now();
          if (!kept) this.#rebuildCost.observe(level, now - last);
          last = now;
        }
        pending.delete(i);
        this.#pendingRebuilds -= 1;
        if (last - start >= budget) break;
      }
      if (last - start >= budget || pending.size > 0) break;
    }
    if (rebuilt > 0) {
      this.#boxStale = true;
      for (const layer of this.layers.values()) layer.batch.boundingSphere = null;
    }
    return rebuilt;
  }

  /** Chunks whose new level is chosen but not yet built. */
  get pendingRebuilds(): number {
    return this.#pendingRebuilds;
  }

  #chooseLevels(now: number, camera: THREE.PerspectiveCamera, viewHeightPx: number): void {
    this.lastLodRun = Math.max(now, 1e-9);
    const f = pixelsPerMetre(viewHeightPx, camera.fov);
    const eye = camera.getWorldPosition(this.#eye);
    for (const layer of this.layers.values()) {
      const planned = this.#levelPasses.get(layer.id);
      if (!layer.group.visible || !planned) continue;
      const range = Math.max(1, layer.elevationRange.max - layer.elevationRange.min);
      const { pass, pending, drawn } = planned;
      const levels = pass.choose(eye.x, eye.y, eye.z, f, layer.exaggeration, range);
      const changed = pass.changed;
      for (let k = 0; k < pass.changedCount; k++) {
        const i = changed[k];
        const had = pending.has(i);
        if (levels[i] !== drawn[i] && !had) {
          pending.add(i);
          this.#pendingRebuilds += 1;
        } else if (levels[i] === drawn[i] && had) {
          pending.delete(i);
          this.#pendingRebuilds -= 1;
        }
      }
    }
  }

  /** Draws chunk i at a level: a kept geometry of it when there is one, else a new one. */
  #swapLevel(layer: SceneTerrainLayer, planned: LevelPlan, i: number, level: number): void {
    planned.drawn[i] = level;
    const entry = layer.entries[i];
    const old = entry.mesh.geometry;
    const geometry = planned.spares.take(i, level) ?? chunkGeometry(entry.chunk, entry.chunk.lods[level]);
    entry.mesh.geometry = geometry;
    entry.mesh.exaggerate(layer.exaggeration);
    layer.batch.place(i, level, geometry, entry.mesh.boundingSphere);
    this.#setAside(old);
    for (const evicted of planned.spares.keep(i, entry.currentLod, old)) this.#freeChunkGeometry(evicted);
    if (!geometry.boundsTree) this.#treeQueue.add(geometry);
    entry.currentLod = level;
    // Most swaps keep the ray grid; only the box of heights needs a fresh look.
    if (!this.#rays.geometryChanged(entry.mesh)) this.#raysStale = true;
  }

  /** Builds queued ray trees for about `budgetMs`; returns how many are left. */
  buildRayTrees(budgetMs = TREE_SLICE_MS): number {
    const start = this.#deps.now();
    for (const geometry of this.#treeQueue) {
      if (this.#deps.now() - start >= budgetMs) break;
      this.#treeQueue.delete(geometry);
      buildRayTree(geometry);
    }
    return this.#treeQueue.size;
  }

  get pendingRayTrees(): number {
    return this.#treeQueue.size;
  }

  /** The mesh view-cone rays test: at most level-1 detail. */
  maillageDeVisee(entry: ChunkEntry): ChunkMesh {
    const n = Math.min(1, entry.chunk.lods.length - 1);
    if (entry.currentLod >= n) return entry.mesh;
    if (!entry.visee) {
      entry.visee = new ChunkMesh(chunkGeometry(entry.chunk, entry.chunk.lods[n], { normals: false }), entry.mesh.material);
      this.#treeQueue.add(entry.visee.geometry);
    }
    entry.visee.matrixWorld.copy(entry.mesh.matrixWorld);
    return entry.visee;
  }

  /** Nearest terrain hit of a ray on the visible layers, in true heights. */
  intersectRay(raycaster: THREE.Raycaster): THREE.Intersection | null {
    this.#refreshRays();
    return this.#rays.intersect(raycaster);
  }

  #refreshRays(): void {
    if (this.#raysStale) {
      const meshes: ChunkMesh[] = [];
      for (const layer of this.layers.values()) {
        if (layer.group.visible) for (const entry of layer.entries) meshes.push(entry.mesh);
      }
      this.#rays.rebuild(meshes);
      this.#raysStale = false;
      this.#boxStale = true;
    }
    if (this.#boxStale) {
      this.#visibleBox = this.sceneBox();
      this.#boxStale = false;
    }
  }

  /** True terrain height under (x, z), or null. */
  sonderRelief(x: number, z: number): number | null {
    this.#refreshRays();
    const box = this.#visibleBox;
    if (!box) return null;
    const ray = this.#raycaster;
    ray.set(new THREE.Vector3(x, box.max.y + PROBE_LIFT, z), new THREE.Vector3(0, -1, 0));
    ray.near = 0;
    ray.far = Infinity;
    const hit = this.intersectRay(ray);
    return hit ? hit.point.y : this.hooks.contextRelief(x, z);
  }

  /** The box of one layer (visible or not) or of every visible layer; true heights unless exaggerated. */
  sceneBox(layerId?: string, exaggerated = false): THREE.Box3 | null {
    const picked =
      layerId === undefined ? [...this.layers.values()].filter((l) => l.group.visible) : [this.layers.get(layerId)].filter((l) => l !== undefined);
    const total = new THREE.Box3();
    const box = new THREE.Box3();
    for (const layer of picked) {
      box.makeEmpty();
      for (const entry of layer.entries) {
        const b = entry.mesh.geometry.boundingBox;
        if (b) box.union(b);
      }
      if (box.isEmpty()) continue;
      box.min.y = Math.max(box.min.y, layer.heightRange.min);
      box.max.y = Math.min(box.max.y, layer.heightRange.max);
      if (box.min.y > box.max.y) continue;
      if (exaggerated) {
        box.min.y *= layer.exaggeration;
        box.max.y *= layer.exaggeration;
      }
      total.union(box);
    }
    return total.isEmpty() ? null : total;
  }

  /** Every chunk of every layer, visible or not, in true heights; for the fog. */
  sceneSphere(): THREE.Sphere | null {
    // Only adding and removing layers change it, and the fog asks for it on every update.
    if (this.#sphere === undefined) this.#sphere = this.#chunksSphere();
    return this.#sphere && this.#sphere.clone();
  }

  #chunksSphere(): THREE.Sphere | null {
    const box = new THREE.Box3();
    const v = new THREE.Vector3();
    for (const layer of this.layers.values()) {
      for (const { chunk } of layer.entries) {
        const c = chunk.center;
        const r = chunk.boundingRadius;
        box.expandByPoint(v.set(c[0] - r, c[1] - r, c[2] - r));
        box.expandByPoint(v.set(c[0] + r, c[1] + r, c[2] + r));
      }
    }
    if (box.isEmpty()) return null;
    const sphere = new THREE.Sphere();
    box.getCenter(sphere.center);
    sphere.radius = box.min.distanceTo(sphere.center) || 100;
    return sphere;
  }

  /** Exaggeration drawn under (x, z): the first visible layer holding it, else the first visible one, else 1. */
  exaggerationAt(x: number, z: number): number {
    let first: number | null = null;
    for (const layer of this.layers.values()) {
      if (!layer.group.visible) continue;
      first ??= layer.exaggeration;
      for (const entry of layer.entries) {
        const b = entry.mesh.geometry.boundingBox;
        if (b && x >= b.min.x && x <= b.max.x && z >= b.min.z && z <= b.max.z) return layer.exaggeration;
      }
    }
    return first ?? 1;
  }

  /** Middle height of a layer's drawn seabed in its frame, or null for an unknown id. */
  meanElevation(layerId: string): number | null {
    const layer = this.layers.get(layerId);
    return layer ? (layer.heightRange.min + layer.heightRange.max) / 2 : null;
  }

  /** Chunks and drawn triangles of every layer (hidden ones count). */
  statistics(): { chunkCount: number; triangleCount: number } {
    let chunkCount = 0;
    let triangleCount = 0;
    for (const layer of this.layers.values()) {
      for (const entry of layer.entries) {
        chunkCount += 1;
        triangleCount += entry.chunk.lods[entry.currentLod].triangleCount;
      }
    }
    return { chunkCount, triangleCount };
  }

  /** Whether a chunk of a visible layer can be on screen. */
  hasVisibleChunk(): boolean {
    for (const layer of this.layers.values()) if (layer.group.visible && layer.entries.length > 0) return true;
    return false;
  }

  updateWaterAnimation(dt: number): void {
    for (const layer of this.layers.values()) layer.water?.update(Math.min(dt, 0.25));
  }

  aggregateDepthRuler(): void {
    let bounds: SeaBounds | null = null;
    let exaggeration = 1;
    let first: SceneTerrainLayer | null = null;
    for (const layer of this.layers.values()) {
      const b = layer.empriseEchelle;
      if (!layer.group.visible || !layer.echelleMontree || !b) continue;
      if (!bounds) {
        bounds = { ...b };
        exaggeration = layer.exaggeration;
        first = layer;
        continue;
      }
      bounds.minX = Math.min(bounds.minX, b.minX);
      bounds.maxX = Math.max(bounds.maxX, b.maxX);
      bounds.minZ = Math.min(bounds.minZ, b.minZ);
      bounds.maxZ = Math.max(bounds.maxZ, b.maxZ);
      bounds.seaLevel = Math.max(bounds.seaLevel, b.seaLevel);
      bounds.bottomElevation = Math.min(bounds.bottomElevation, b.bottomElevation);
    }
    if (!bounds) {
      // Nothing left to measure: the ruler's labels go with it, and come back with a terrain.
      this.echelleProfondeur?.dispose();
      this.echelleProfondeur = null;
      return;
    }
    if (!this.echelleProfondeur) {
      this.echelleProfondeur = this.#deps.createRuler();
      this.#deps.scene.add(this.echelleProfondeur.group);
    }
    this.echelleProfondeur.setBounds(bounds);
    this.echelleProfondeur.setFrame(first ? this.#rulerFrame(first) : null);
    this.echelleProfondeur.setVerticalExaggeration(exaggeration);
    this.echelleProfondeur.setVisible(true);
  }

  dispose(): void {
    for (const id of [...this.layers.keys()]) this.remove(id);
    this.echelleProfondeur?.dispose();
    this.echelleProfondeur = null;
    this.#treeQueue.clear();
  }

  readonly #rulerFrames = new WeakMap<SceneTerrainLayer, RulerFrame | null>();

  /** One function per layer, so handing the same layer again changes nothing. */
  #rulerFrame(layer: SceneTerrainLayer): RulerFrame | null {
    let frame = this.#rulerFrames.get(layer);
    if (frame === undefined) {
      const projector = layer.projector;
      frame = projector ? (x, z, elevation) => frameHeightAt(projector, x, z, elevation) : null;
      this.#rulerFrames.set(layer, frame);
    }
    return frame;
  }

  #pushGrid(): void {
    const grid = this.effectiveGrid();
    for (const layer of this.layers.values()) layer.material.setGrid(grid);
  }

  /** A geometry kept aside keeps its GPU buffers and normals; its ray structures go until it is drawn again. */
  #setAside(geometry: THREE.BufferGeometry): void {
    this.#treeQueue.delete(geometry);
    geometry.boundsTree = undefined;
    forgetCellGrid(geometry);
  }

  #freeChunkGeometry(geometry: THREE.BufferGeometry): void {
    this.#treeQueue.delete(geometry);
    freeGeometry(geometry);
  }
}
