import * as THREE from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import type { EnuProjector } from '../../geo';
import { metresPerPixel } from '../gridSpacing';
import type { SceneLayer } from '../core/sceneLayer';
import type { FrameTime } from '../frameSteps';
import type { PageTiming } from '../pageTiming';
import type { HeightScaleRuler } from '../rulers';
import type { TerrainLayers } from '../terrain/terrainLayers';
import { noCallbacks, runClickOrder, runDoubleClick, type ClickPicks, type PointerCallbacks, type ToolModes } from './clickOrder';
import { cursorFor } from './cursorStyle';
import { GestureClassifier } from './gesture';
import { HoverThrottle } from './hoverThrottle';
import { jumpPivot, PivotGlide } from './pivotGlide';
import type { TerrainCursorRing } from './TerrainCursorRing';
import type { TerrainHit } from './terrainHit';
import { drawnNormal, drawnPoint, nearestHit, terrainOrContext, type RayTarget } from './terrainRays';
import { terrainTargets } from './terrainTargets';

export const PICK_TOLERANCE_PX = 18;
export const CONTEXT_PROBE_Y = 10_000_000;

export interface CursorInfo {
  localPosition: { x: number; y: number; z: number };
  geodetic: { lon: number; lat: number; elevation: number } | null;
  layerId: string;
}

/** What other features lend to picking; each answers nothing until its feature fills it. */
export interface PointerHooks {
  /** The surrounding-seabed surface's ray test (true heights) with its reference layer, while shown. */
  contextSurface(): { layerId: string; intersect(ray: THREE.Ray, near: number, far: number): THREE.Intersection | null } | null;
  pickModel(raycaster: THREE.Raycaster): string | null;
  pickCtdCast(raycaster: THREE.Raycaster): string | null;
  pickCtdSample(raycaster: THREE.Raycaster): { castId: string; sample: unknown } | null;
  pickVectorFeature(raycaster: THREE.Raycaster): { layerId: string; featureIndex: number } | null;
  focusPoi(id: string): void;
  focusModel(id: string): void;
  focusCtdCast(id: string): void;
  placeBoat(x: number, z: number): void;
}

const noHooks = (): PointerHooks => ({
  contextSurface: () => null,
  pickModel: () => null,
  pickCtdCast: () => null,
  pickCtdSample: () => null,
  pickVectorFeature: () => null,
  focusPoi() {},
  focusModel() {},
  focusCtdCast() {},
  placeBoat() {},
});

/** What a click or hover asks of the point markers. */
export interface PoiPicks {
  /** The marker under a point of the view, CSS pixels, seen with that camera and view size. */
  pickScreen(x: number, y: number, camera: THREE.Camera, width: number, height: number): string | null;
}

/** What a click asks of the points' cluster discs: true when a disc took it. */
export interface ClusterDiscClicks {
  cliquer(x: number, y: number): boolean;
}

export interface PointerDeps {
  container: HTMLElement;
  canvas: HTMLElement;
  camera: THREE.PerspectiveCamera;
  controls: OrbitControls;
  terrain: TerrainLayers;
  /** The point markers and their cluster discs, once their feature draws them. */
  pois(): PoiPicks | null;
  clusterDiscs(): ClusterDiscClicks | null;
  cursorRing: TerrainCursorRing;
  heightRuler: HeightScaleRuler;
  timing: PageTiming;
  inCockpit(): boolean;
  viewWidth(): number;
  viewHeight(): number;
}

/** Pointer events on the view: hover in true depth, clicks in their fixed order, the pivot glide. */
export class PointerInput implements SceneLayer {
  readonly id = 'pointer';
  readonly step = 'pivotGlide';
  readonly raycaster = new THREE.Raycaster();
  /** Straight-down probes of the context surface. */
  readonly rayonVertical = new THREE.Raycaster();
  readonly callbacks: PointerCallbacks = noCallbacks();
  readonly hooks: PointerHooks = noHooks();
  readonly modes: ToolModes = { measurementActive: false, poiToolMode: 'select', modelToolMode: 'select', boatPlaceMode: false };
  readonly glide = new PivotGlide();
  cursorInfo: CursorInfo | null = null;
  ctdHoverInfo: { castId: string; sample: unknown } | null = null;
  vectorHoverInfo: { layerId: string; featureIndex: number } | null = null;
  dernierClicDisque = -Infinity;
  #heightScaleActive = false;
  #cursorExaggeration = 1;
  readonly #gestures = new GestureClassifier();
  readonly #hover: HoverThrottle<{ clientX: number; clientY: number }>;
  readonly #d: PointerDeps;

  constructor(deps: PointerDeps) {
    this.#d = deps;
    this.raycaster.params.Points.threshold = 0;
    this.#hover = new HoverThrottle((e) => this.updateCursorInfo(e.clientX, e.clientY), deps.timing);
    const canvas = deps.canvas;
    canvas.addEventListener('pointermove', this.#onMove);
    canvas.addEventListener('pointerleave', this.#onLeave);
    canvas.addEventListener('pointerdown', this.#onDown);
    canvas.addEventListener('pointerup', this.#onUp);
  }

  dispose(): void {
    this.#hover.cancel();
    const canvas = this.#d.canvas;
    canvas.removeEventListener('pointermove', this.#onMove);
    canvas.removeEventListener('pointerleave', this.#onLeave);
    canvas.removeEventListener('pointerdown', this.#onDown);
    canvas.removeEventListener('pointerup', this.#onUp);
  }

  // ---- Tool state ----

  setMeasurementActive(on: boolean): void {
    this.modes.measurementActive = on;
    this.refreshCursor();
  }

  setPoiToolMode(mode: 'select' | 'add'): void {
    this.modes.poiToolMode = mode;
    this.refreshCursor();
  }

  setModelToolMode(mode: 'select' | 'place'): void {
    this.modes.modelToolMode = mode;
    this.refreshCursor();
  }

  setBoatPlaceMode(on: boolean): void {
    this.modes.boatPlaceMode = on;
    this.refreshCursor();
  }

  refreshCursor(): void {
    const m = this.modes;
    this.#d.container.style.cursor = cursorFor({
      measuring: m.measurementActive,
      poiAdd: m.poiToolMode === 'add',
      modelPlace: m.modelToolMode === 'place',
      boatPlace: m.boatPlaceMode,
    });
  }

  setHeightScaleActive(on: boolean): void {
    this.#heightScaleActive = on;
    this.updateHeightScaleDisplay();
  }

  // ---- Rays ----

  /** Aims the shared ray through a client point and sets the point and line tolerance. */
  setRay(clientX: number, clientY: number): boolean {
    const rect = this.#d.container.getBoundingClientRect();
    if (!(rect.width > 0) || !(rect.height > 0)) return false;
    const ndc = new THREE.Vector2(((clientX - rect.left) / rect.width) * 2 - 1, -((clientY - rect.top) / rect.height) * 2 + 1);
    const { camera, controls } = this.#d;
    camera.updateMatrixWorld();
    this.raycaster.setFromCamera(ndc, camera);
    const tolerance =
      PICK_TOLERANCE_PX *
      metresPerPixel({ distanceToTarget: camera.position.distanceTo(controls.target), verticalFovDegrees: 50, viewportHeightPx: this.#d.viewHeight() });
    this.raycaster.params.Points.threshold = tolerance;
    this.raycaster.params.Line.threshold = tolerance;
    return true;
  }

  #contextTarget(): RayTarget | null {
    const surface = this.hooks.contextSurface();
    const layer = surface ? this.#d.terrain.layers.get(surface.layerId) : undefined;
    if (!surface || !layer) return null;
    return {
      exaggeration: layer.exaggeration,
      test: (r) => surface.intersect(r.ray, r.near, r.far),
      layerOf: () => surface.layerId,
    };
  }

  /** The terrain-or-context hit under the current ray as a click record, with its true elevation. */
  raycastTerrainHit(): { hit: TerrainHit; elevation: number } | null {
    const found = terrainOrContext(this.raycaster, terrainTargets(this.#d.terrain), this.#contextTarget(), this.#d.camera.position);
    if (!found) return null;
    const projector = this.#d.terrain.layers.get(found.layerId)?.projector;
    if (!projector) return null;
    const p = found.hit.point;
    const { lat, lon } = projector.toGeodetic(p.x, -p.z, p.y);
    const base = { layerId: found.layerId, lat, lon, localX: p.x, localZ: p.z };
    const hit: TerrainHit = found.source === 'gebco' ? { source: 'gebco', ...base, hitElevation: p.y } : { source: 'primary', ...base };
    return { hit, elevation: p.y };
  }

  /** True height of the context surface under (x, z) when that layer is its reference, else null. */
  sampleContextElevation(layerId: string, x: number, z: number): number | null {
    const surface = this.hooks.contextSurface();
    if (!surface || surface.layerId !== layerId) return null;
    this.rayonVertical.set(new THREE.Vector3(x, CONTEXT_PROBE_Y, z), new THREE.Vector3(0, -1, 0));
    const hit = surface.intersect(this.rayonVertical.ray, 0, Infinity);
    return hit ? hit.point.y : null;
  }

  // ---- Hover ----

  updateCursorInfo(clientX: number, clientY: number): void {
    if (!this.setRay(clientX, clientY)) return;
    this.ctdHoverInfo = this.hooks.pickCtdSample(this.raycaster);
    this.vectorHoverInfo = this.hooks.pickVectorFeature(this.raycaster);
    const found = nearestHit(this.raycaster, terrainTargets(this.#d.terrain), this.#d.camera.position);
    if (!found) {
      this.cursorInfo = null;
      this.#d.cursorRing.cacher();
      this.updateHeightScaleDisplay();
      return;
    }
    const p = found.hit.point;
    const projector: EnuProjector | null = this.#d.terrain.layers.get(found.layerId)?.projector ?? null;
    this.cursorInfo = {
      localPosition: { x: p.x, y: p.y, z: p.z },
      geodetic: projector ? projector.toGeodetic(p.x, -p.z, p.y) : null,
      layerId: found.layerId,
    };
    this.#cursorExaggeration = found.exaggeration;
    this.#d.cursorRing.poser(drawnPoint(found.hit, found.exaggeration), drawnNormal(found.hit, found.exaggeration));
    this.updateHeightScaleDisplay();
  }

  updateHeightScaleDisplay(): void {
    const info = this.cursorInfo;
    if (!this.#heightScaleActive || !info) {
      this.#d.heightRuler.update(null);
      return;
    }
    const e = this.#d.terrain.layers.get(info.layerId)?.exaggeration ?? 1;
    const anchor = new THREE.Vector3(info.localPosition.x, info.localPosition.y * e, info.localPosition.z);
    // the point's true elevation, as the readout shows it; the rest of its y is the frame's drop
    const elevation = info.geodetic?.elevation ?? info.localPosition.y;
    this.#d.heightRuler.update({
      anchorLocalPosition: anchor,
      anchorTrueElevation: elevation,
      surfaceLocalHeight: info.localPosition.y - elevation,
      exaggeration: e,
      distanceToCamera: anchor.distanceTo(this.#d.camera.position),
      verticalFovDegrees: this.#d.camera.fov,
      viewportHeightPx: this.#d.viewHeight(),
    });
  }

  /** Exaggeration of the layer the hover point is on. */
  get cursorExaggeration(): number {
    return this.#cursorExaggeration;
  }

  // ---- Clicks ----

  #picks(x: number, y: number): ClickPicks {
    return {
      terrainHit: () => this.raycastTerrainHit(),
      clusterDisc: () => this.#d.clusterDiscs()?.cliquer(x, y) ?? false,
      poi: () => this.#pickPoi(x, y),
      model: () => this.hooks.pickModel(this.raycaster),
      ctdCast: () => this.hooks.pickCtdCast(this.raycaster),
      placeBoat: (px, pz) => this.hooks.placeBoat(px, pz),
    };
  }

  #pickPoi(x: number, y: number): string | null {
    return this.#d.pois()?.pickScreen(x, y, this.#d.camera, this.#d.viewWidth(), this.#d.viewHeight()) ?? null;
  }

  handlePointerUp(event: PointerEvent): void {
    const now = this.#d.timing.now();
    const kind = this.#gestures.release(event.clientX, event.clientY, now, event.button === 0);
    if (kind === null || kind === 'drag') return;
    if (kind === 'double') {
      const acted = runDoubleClick(
        now,
        this.modes,
        {
          lastDiscClickAt: this.dernierClicDisque,
          markerDoubleClick: () => this.handleMarkerDoubleClick(event),
          pivot: () => this.pivoterSousLeCurseur(event.clientX, event.clientY),
        },
        this.callbacks,
      );
      if (acted) return;
    }
    this.handleViewportClick(event, now);
  }

  handleViewportClick(event: PointerEvent, now: number): void {
    if (!this.setRay(event.clientX, event.clientY)) return;
    const rect = this.#d.container.getBoundingClientRect();
    const x = event.clientX - rect.left;
    const y = event.clientY - rect.top;
    const disc = runClickOrder(
      { x, y, ctrlKey: event.ctrlKey, metaKey: event.metaKey, shiftKey: event.shiftKey, time: now },
      this.modes,
      this.#picks(x, y),
      this.callbacks,
    );
    if (disc !== null) {
      this.dernierClicDisque = disc;
      this.glide.cancel();
    }
  }

  handleMarkerDoubleClick(event: PointerEvent): boolean {
    if (!this.setRay(event.clientX, event.clientY)) return false;
    const rect = this.#d.container.getBoundingClientRect();
    const poi = this.#pickPoi(event.clientX - rect.left, event.clientY - rect.top);
    if (poi !== null) return (this.hooks.focusPoi(poi), true);
    const model = this.hooks.pickModel(this.raycaster);
    if (model !== null) return (this.hooks.focusModel(model), true);
    const cast = this.hooks.pickCtdCast(this.raycaster);
    if (cast !== null) return (this.hooks.focusCtdCast(cast), true);
    return false;
  }

  /** Moves the orbit pivot onto the seabed under the pointer; false when refused. */
  pivoterSousLeCurseur(clientX: number, clientY: number): boolean {
    const { controls, camera } = this.#d;
    const m = this.modes;
    if (this.#d.inCockpit() || !controls.enabled || m.measurementActive || m.poiToolMode === 'add' || m.modelToolMode === 'place') return false;
    if (!this.setRay(clientX, clientY)) return false;
    const found = nearestHit(this.raycaster, terrainTargets(this.#d.terrain), camera.position);
    if (!found) return false;
    const a = drawnPoint(found.hit, found.exaggeration);
    if (this.#d.timing.matchMedia('(prefers-reduced-motion: reduce)')?.matches) {
      jumpPivot(controls.target, a, camera.position);
      controls.update();
      return true;
    }
    this.glide.start(controls.target, a, camera.position, this.#d.timing.now());
    return true;
  }

  /** The glide's frame step. */
  frame({ now }: FrameTime): void {
    this.avancerGlissementPivot(now);
  }

  avancerGlissementPivot(now: number): void {
    this.glide.step(now, this.#d.controls.target, this.#d.camera.position);
  }

  readonly #onMove = (event: PointerEvent): void => {
    this.#hover.move({ clientX: event.clientX, clientY: event.clientY });
  };

  readonly #onLeave = (): void => {
    this.#hover.cancel();
    this.cursorInfo = null;
    this.ctdHoverInfo = null;
    this.vectorHoverInfo = null;
    this.#d.cursorRing.cacher();
    this.updateHeightScaleDisplay();
  };

  readonly #onDown = (event: PointerEvent): void => {
    this.#gestures.press(event.clientX, event.clientY, this.#d.timing.now());
    this.glide.cancel();
  };

  readonly #onUp = (event: PointerEvent): void => this.handlePointerUp(event);
}
