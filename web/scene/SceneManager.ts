import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { TransformControls } from 'three/examples/jsm/controls/TransformControls.js';
import { themeBackgroundColor } from '../shell';
import type { GridStyle, TerrainMesh, TerrainStyle, TerrainStyleTarget } from '../terrain';
import type { EnuProjector, FrameOrigin } from './geodesy';
import type { WaterStyle } from './sea';
import { captureFullFrame, captureThumbnail } from './capture/sceneCaptures';
import { CONTEXT_LOST_CONSOLE, showContextLostNotice } from './contextLostNotice';
import { FrameSteps, MAX_ANIMATION_DT, THROTTLE_MS, type FrameTime } from './frameSteps';
import { timing } from './pageTiming';
import {
  createDepthScaleRuler,
  createSceneRenderers,
  createSeaVolume,
  type DepthScaleRuler,
  type LensPass,
  type SceneRenderers,
  type UnderwaterLook,
} from './sceneRenderers';
import { SceneLights, type LightMode } from './sceneLights';
import { texturesToUpload } from './texturesToUpload';
import { fogRange, grownFarPlane, inkFor, isLightBackground } from './viewLook';
import { viewOffset, type Occlusion } from './viewOffset';
import { fitBox, measurementFootprint, cornersFootprint, seabedPivot, topDownPose, type CameraPose, type ViewFrame } from './terrain/framing';
import type { SceneTerrainLayer, TerrainLayerHooks } from './terrain/terrainLayer';
import { TerrainLayers } from './terrain/terrainLayers';
import { ShaderWarmUp } from './warmUp';
import { createWebglRenderer, type SceneRendererEngine } from './webglRenderer';

export interface SceneStats {
  fps: number;
  frameTimeMs: number;
  triangleCount: number;
  chunkCount: number;
  cameraPosition: { x: number; y: number; z: number };
  cameraDistance: number;
  gridSpacingMeters: number;
  gridSpacingPixels: number;
}

export const CAMERA_FOV_DEG = 50;
export const CAMERA_NEAR = 0.5;
export const CAMERA_FAR = 200_000;
export const MAX_PIXEL_RATIO = 2;
export const INITIAL_FOG = { near: 800, far: 30_000 } as const;
export const FPS_WINDOW_MS = 500;
export const MAX_POLAR_ANGLE = Math.PI / 2 - 0.04;
export const FIRST_TERRAIN_FRAME_MARK = 'scene-first-terrain-frame';
const TREE_IDLE_TIMEOUT_MS = 500;

/** The frame things of a layer are placed in. */
export interface LayerFrame {
  projector: EnuProjector;
  exaggeration: number;
  layer: SceneTerrainLayer | null;
}

/**
 * The one object through which a project window draws in 3D: renderer, camera,
 * controls, lights, fog, the view offset, the frame loop, shader warm-up and
 * disposal. Features reach the scene through its methods and owned renderers.
 */
export class SceneManager implements TerrainStyleTarget {
  readonly container: HTMLElement;
  readonly scene = new THREE.Scene();
  readonly camera: THREE.PerspectiveCamera;
  readonly renderer: SceneRendererEngine;
  readonly controls: OrbitControls;
  readonly transformControls: TransformControls;
  readonly lights: SceneLights;
  readonly renderers: SceneRenderers;
  /** The ordered steps of each frame; features define their step's body. */
  readonly frameSteps = new FrameSteps();
  readonly warmUp: ShaderWarmUp;

  fondClair: boolean;
  readonly courbeTons = true;
  readonly tailleVue = { l: 0, h: 0 };
  readonly occlusion: Occlusion = { gauche: 0, droite: 0, haut: 0 };
  readonly decalageCanevas = { x: 0, y: 0 };
  readonly initialCameraPosition = new THREE.Vector3();
  readonly initialTarget = new THREE.Vector3();
  readonly stats: SceneStats = {
    fps: 0,
    frameTimeMs: 0,
    triangleCount: 0,
    chunkCount: 0,
    cameraPosition: { x: 0, y: 0, z: 0 },
    cameraDistance: 0,
    gridSpacingMeters: 0,
    gridSpacingPixels: 0,
  };
  lastFogUpdate = -Infinity;
  frameCount = 0;
  fpsWindowStart: number;
  lastFrameTime: number;
  animationFrameId: number | null = null;
  /** The loop must stop: set by disposal and by a lost context. */
  disposed = false;
  /** Disposal has run. */
  fermee = false;
  /** The vehicle the cockpit flies, or null; the cockpit turns the view offset off. */
  cockpitVehicleId: string | null = null;
  /** The realistic view's lens pass, made with the look and kept until disposal. */
  passeAbysse: LensPass | null = null;
  /** The realistic view's look, made when that view is first switched on. */
  abysse: UnderwaterLook | null = null;
  /** The cockpit vehicle's height above the seabed, or null (it thickens the water near the bottom). */
  altitudeCockpit: number | null = null;
  /** The terrain layers: chunks, levels, look, bounds and terrain rays. */
  readonly terrain: TerrainLayers;
  /** The scene's bounding sphere (terrain chunks, else the no-terrain grid), or null. */
  sceneSphere: () => THREE.Sphere | null = () => this.terrain.sceneSphere();
  /** The no-terrain grid's frame while that grid is shown (set by the feature surface). */
  noTerrainFrame: (() => LayerFrame | null) | null = null;

  readonly #fog: THREE.Fog;
  #background: number;
  readonly #resizeObserver: ResizeObserver;
  #contextLostLine: HTMLElement | null = null;
  #firstTerrainFrameMarked = false;
  #treesScheduled = false;

  constructor(container: HTMLElement) {
    this.container = container;
    this.renderers = createSceneRenderers();

    const background = themeBackgroundColor();
    this.#background = background;
    this.scene.background = new THREE.Color(background);
    this.#fog = new THREE.Fog(background, INITIAL_FOG.near, INITIAL_FOG.far);
    this.scene.fog = this.#fog;
    this.fondClair = isLightBackground(background);

    const width = container.clientWidth;
    const height = container.clientHeight;
    let aspect = height > 0 ? width / height : 1;
    if (!Number.isFinite(aspect) || aspect <= 0) aspect = 1;
    this.camera = new THREE.PerspectiveCamera(CAMERA_FOV_DEG, aspect, CAMERA_NEAR, CAMERA_FAR);

    this.renderer = createWebglRenderer();
    this.renderer.setPixelRatio(Math.min(timing.devicePixelRatio(), MAX_PIXEL_RATIO));
    this.renderer.setSize(width, height);
    this.#handDrawingBufferSize();
    container.append(this.renderer.domElement);

    const canvas = this.renderer.domElement;
    canvas.addEventListener('webglcontextlost', this.#onContextLost);

    this.controls = new OrbitControls(this.camera, canvas);
    this.controls.enableDamping = true;
    this.controls.dampingFactor = 0.08;
    this.controls.mouseButtons = { LEFT: THREE.MOUSE.ROTATE, MIDDLE: THREE.MOUSE.PAN, RIGHT: THREE.MOUSE.PAN };
    this.controls.screenSpacePanning = true;
    this.controls.zoomToCursor = true;
    this.controls.maxPolarAngle = MAX_POLAR_ANGLE;

    this.transformControls = new TransformControls(this.camera, canvas);
    const handles = this.transformControls.getHelper();
    handles.visible = false;

    this.lights = new SceneLights(this.scene, this.camera);
    this.terrain = new TerrainLayers({
      scene: this.scene,
      createSea: createSeaVolume,
      createRuler: createDepthScaleRuler,
      requestWarmUp: () => this.demanderPrechauffage(),
      now: () => timing.now(),
    });
    this.scene.add(this.renderers.terrainCursor.group);

    const r = this.renderers;
    this.scene.add(
      r.vehicleFleet.group,
      r.cameraFov.group,
      r.relativeNavigationLines.group,
      r.poiRenderer.group,
      r.ctdCastRenderer.group,
      r.currentArrowRenderer.group,
      r.cameraPathRenderer.group,
      r.measurementRenderer.group,
      r.modelRenderer.group,
      r.vectorLayers.group,
      r.heightScaleRenderer.group,
    );
    r.grille.setVisible(false);
    this.#handInk();
    this.scene.add(r.grille.mesh, r.chutes.group, r.fantomeRenderer.group);
    this.scene.add(handles);

    this.warmUp = new ShaderWarmUp({
      compile: () => this.renderer.compileAsync(this.scene, this.camera),
      texturesToUpload: () =>
        texturesToUpload(this.scene, (t) => (this.renderer.properties.get(t) as { __version?: number }).__version),
      upload: (t) => this.renderer.initTexture(t),
      nextFrame: () => new Promise((resolve) => timing.requestFrame(() => resolve())),
      wait: (ms) => {
        let timer: unknown;
        const done = new Promise<void>((resolve) => {
          timer = timing.setTimer(resolve, ms);
        });
        return { done, cancel: () => timing.clearTimer(timer) };
      },
      isDisposed: () => this.disposed,
      warn: (line, error) => console.warn(line, error),
    });
    r.vehicleFleet.onModelAttached(() => this.demanderPrechauffage());
    r.fantomeRenderer.onModelPlaced(() => this.demanderPrechauffage());

    this.camera.position.set(150, 150, 200);
    this.controls.target.set(0, 0, 0);
    this.camera.lookAt(this.controls.target);
    this.controls.update();
    this.initialCameraPosition.copy(this.camera.position);
    this.initialTarget.copy(this.controls.target);

    this.#defineCoreSteps();

    this.#resizeObserver = new ResizeObserver(() => this.handleResize());
    this.#resizeObserver.observe(container);

    const now = timing.now();
    this.fpsWindowStart = now;
    this.lastFrameTime = now;
    this.animationFrameId = timing.requestFrame(this.renderLoop);
  }

  get largeurVue(): number {
    return this.tailleVue.l || this.container.clientWidth;
  }

  get hauteurVue(): number {
    return this.tailleVue.h || this.container.clientHeight;
  }

  /** The depth ruler of the terrain layers, while one is shown. */
  get echelleProfondeur(): DepthScaleRuler | null {
    return this.terrain.echelleProfondeur;
  }

  /** Where later features plug into the terrain layers (context surface, vehicles, coverage). */
  setTerrainHooks(hooks: Partial<TerrainLayerHooks>): void {
    Object.assign(this.terrain.hooks, hooks);
  }

  get backgroundColor(): number {
    return this.#background;
  }

  get lightMode(): LightMode {
    return this.lights.lightMode;
  }

  get hemisphereLight(): THREE.HemisphereLight {
    return this.lights.hemisphereLight;
  }

  get headlight(): THREE.DirectionalLight {
    return this.lights.headlight;
  }

  get fixedLight(): THREE.DirectionalLight {
    return this.lights.fixedLight;
  }

  /** The scene's linear fog, while it is the scene's fog (the underwater look swaps it). */
  get linearFog(): THREE.Fog | null {
    return this.scene.fog === this.#fog ? this.#fog : null;
  }

  setBackgroundColor(colour: number): void {
    this.#background = colour;
    // Under water the live colours stay the water's; the new one waits for the way back.
    if (this.abysse?.actif) this.abysse.retenirFond(colour);
    else (this.scene.background as THREE.Color).set(colour);
    this.#fog.color.set(colour);
    this.fondClair = isLightBackground(colour);
    this.#handInk();
    this.updateFog(timing.now(), true);
  }

  setAmbientIntensity(value: number): void {
    this.lights.setAmbientIntensity(value);
  }

  setLightMode(mode: LightMode): void {
    this.lights.setLightMode(mode);
  }

  setHeadlightIntensity(value: number): void {
    this.lights.setHeadlightIntensity(value);
  }

  setFixedLightIntensity(value: number): void {
    this.lights.setFixedLightIntensity(value);
  }

  setFixedLightAngles(azimuthDeg: number, elevationDeg: number): void {
    this.lights.setFixedLightAngles(azimuthDeg, elevationDeg);
  }

  setOcclusion(left: number, right: number, top = 0): void {
    this.occlusion.gauche = Math.max(0, left);
    this.occlusion.droite = Math.max(0, right);
    this.occlusion.haut = Math.max(0, top);
    this.appliquerDecalageVue();
  }

  /** Fog range and far plane from the camera's distance and the scene's size; at most every 150 ms unless forced. */
  updateFog(now: number, force = false): void {
    if (!force && now - this.lastFogUpdate < THROTTLE_MS) return;
    this.lastFogUpdate = now;
    const sphere = this.sceneSphere();
    if (!sphere) return;
    const d = this.camera.position.distanceTo(this.controls.target);
    const r = sphere.radius;
    if (this.scene.fog === this.#fog) {
      const range = fogRange(d, r, this.fondClair);
      this.#fog.near = range.near;
      this.#fog.far = range.far;
    }
    const far = grownFarPlane(this.camera.far, d, r);
    if (far > this.camera.far) {
      this.camera.far = far;
      this.camera.updateProjectionMatrix();
    }
  }

  handleResize(): void {
    const width = this.container.clientWidth;
    const height = this.container.clientHeight;
    this.tailleVue.l = width;
    this.tailleVue.h = height;
    if (width === 0 || height === 0) return;
    this.decalageCanevas.x = this.container.offsetLeft;
    this.decalageCanevas.y = this.container.offsetTop;
    this.camera.aspect = width / height;
    this.appliquerDecalageVue();
    this.renderer.setSize(width, height);
    this.passeAbysse?.mesurer(width, height, this.renderer.getPixelRatio());
    this.#handDrawingBufferSize();
  }

  /** Puts the camera's optical axis on the centre of the area the panels leave free. */
  appliquerDecalageVue(): void {
    const w = this.largeurVue;
    const h = this.hauteurVue;
    const offset = viewOffset(w, h, this.occlusion, this.cockpitVehicleId !== null);
    if (offset.x === 0 && offset.y === 0) this.camera.clearViewOffset();
    else this.camera.setViewOffset(w, h, offset.x, offset.y, w, h);
    this.camera.updateProjectionMatrix();
  }

  demanderPrechauffage(): void {
    this.warmUp.demanderPrechauffage();
  }

  prechauffer(): Promise<void> {
    return this.warmUp.prechauffer();
  }

  /** PNG bytes of the view, scaled to at most maxWidth, in the fixed dark thumbnail look. */
  captureThumbnail(maxWidth = 480): Promise<Uint8Array> {
    return captureThumbnail(this, maxWidth);
  }

  /** PNG bytes of the view cropped to 16:9 at full resolution, with caption lines and the logo. */
  captureFullFrame(captionLines: readonly string[]): Promise<Uint8Array> {
    return captureFullFrame(this, captionLines);
  }

  // ---- Terrain layers ----

  addLayer(layerId: string, mesh: TerrainMesh, origin: FrameOrigin | null = null): void {
    this.terrain.add(layerId, mesh, origin);
    this.#scheduleRayTrees();
  }

  removeLayer(layerId: string): void {
    this.terrain.remove(layerId);
  }

  setLayerVisible(layerId: string, visible: boolean): void {
    this.terrain.setVisible(layerId, visible);
  }

  setLayerExaggeration(layerId: string, factor: number): void {
    this.terrain.setExaggeration(layerId, factor);
  }

  setLayerColorMode(layerId: string, mode: TerrainStyle['colorMode']): void {
    this.terrain.setColorMode(layerId, mode);
  }

  setLayerElevationRange(layerId: string, min: number, max: number): void {
    this.terrain.setElevationRange(layerId, min, max);
  }

  setLayerPalette(layerId: string, paletteId: string): void {
    this.terrain.setPalette(layerId, paletteId);
  }

  setLayerInvertRamp(layerId: string, invert: boolean): void {
    this.terrain.setInvertRamp(layerId, invert);
  }

  setLayerSolidColor(layerId: string, colour: string): void {
    this.terrain.setSolidColor(layerId, colour);
  }

  setLayerOpacity(layerId: string, opacity: number): void {
    this.terrain.setOpacity(layerId, opacity);
  }

  setLayerWireframe(layerId: string, on: boolean): void {
    this.terrain.setWireframe(layerId, on);
  }

  setLayerContours(layerId: string, enabled: boolean, interval: number): void {
    this.terrain.setContours(layerId, enabled, interval);
  }

  setLayerWaterStyle(layerId: string, style: WaterStyle): void {
    this.terrain.setWaterStyle(layerId, style);
  }

  setLayerDepthScaleVisible(layerId: string, on: boolean): void {
    this.terrain.setDepthScaleVisible(layerId, on);
  }

  setGridStyle(style: GridStyle): void {
    this.terrain.setGridStyle(style);
  }

  /** True terrain height under (x, z), or null. */
  sonderRelief(x: number, z: number): number | null {
    return this.terrain.sonderRelief(x, z);
  }

  /** The frame a layer's things are placed in; for null, the no-terrain grid's while it shows. */
  repere(layerId: string | null): LayerFrame | null {
    if (layerId === null) return this.noTerrainFrame?.() ?? null;
    const layer = this.terrain.layers.get(layerId);
    return layer?.projector ? { projector: layer.projector, exaggeration: layer.exaggeration, layer } : null;
  }

  computeSceneBoundingBox(layerId?: string, exaggerated = false): THREE.Box3 | null {
    return this.terrain.sceneBox(layerId, exaggerated);
  }

  /** Frames one layer, or every visible one, from the south-east within the area the panels leave free. */
  fitAll(layerId?: string): void {
    if (!Number.isFinite(this.camera.aspect) || this.camera.aspect <= 0) return;
    if (layerId !== undefined && !this.terrain.layers.has(layerId)) return;
    const box = this.terrain.sceneBox(layerId, true) ?? (layerId === undefined ? this.terrain.hooks.noTerrainBox() : null);
    if (!box) return;
    this.appliquerDecalageVue();
    const fit = fitBox(box, this.#viewFrame());
    if (!fit) return;
    const pivot = seabedPivot(
      fit.position,
      fit.centre,
      (x, z) => this.terrain.sonderRelief(x, z),
      (x, z) => this.terrain.exaggerationAt(x, z),
    );
    this.#applyPose({ position: fit.position, target: pivot, up: new THREE.Vector3(0, 1, 0) });
    this.updateFog(timing.now(), true);
    this.terrain.lastLodRun = 0;
    this.terrain.updateLod(timing.now(), this.camera, this.hauteurVue);
    this.#scheduleRayTrees();
  }

  /** Measured points from straight above, north up, with a margin around them. */
  focusMeasurement(layerId: string, points: readonly { x: number; z: number }[]): void {
    const y = this.terrain.meanElevation(layerId);
    const footprint = measurementFootprint(points);
    if (y === null || !footprint) return;
    this.#applyPose(topDownPose(footprint, y, this.#viewFrame()));
  }

  /** A vector layer's geographic bounds from straight above. */
  focusVectorLayer(terrainLayerId: string, bounds: { west: number; south: number; east: number; north: number }): void {
    const layer = this.terrain.layers.get(terrainLayerId);
    if (!layer?.projector) return;
    const p = layer.projector;
    const corners = [
      p.toSceneLocal(bounds.west, bounds.south, 0),
      p.toSceneLocal(bounds.east, bounds.south, 0),
      p.toSceneLocal(bounds.east, bounds.north, 0),
      p.toSceneLocal(bounds.west, bounds.north, 0),
    ].map(([x, , z]) => ({ x, z }));
    const y = (layer.elevationRange.min + layer.elevationRange.max) / 2;
    this.#applyPose(topDownPose(cornersFootprint(corners), y, this.#viewFrame()));
  }

  readonly renderLoop = (): void => {
    this.animationFrameId = null;
    if (this.disposed) return;
    try {
      const now = timing.now();
      const frameTimeMs = now - this.lastFrameTime;
      this.lastFrameTime = now;
      this.frameCount += 1;
      this.stats.frameTimeMs = frameTimeMs;
      const elapsed = now - this.fpsWindowStart;
      if (elapsed >= FPS_WINDOW_MS) {
        this.stats.fps = Math.round((this.frameCount * 1000) / elapsed);
        this.frameCount = 0;
        this.fpsWindowStart = now;
      }
      const frame: FrameTime = { now, frameTimeMs, dt: Math.min(frameTimeMs / 1000, MAX_ANIMATION_DT) };
      this.frameSteps.run(frame);
    } finally {
      // A step that disposed the scene (or lost the context) leaves no frame pending.
      if (!this.disposed) this.animationFrameId = timing.requestFrame(this.renderLoop);
    }
  };

  dispose(): void {
    if (this.fermee) return;
    this.fermee = true;
    this.disposed = true;
    const canvas = this.renderer.domElement;
    canvas.removeEventListener('webglcontextlost', this.#onContextLost);
    if (this.animationFrameId !== null) timing.cancelFrame(this.animationFrameId);
    this.animationFrameId = null;
    this.#resizeObserver.disconnect();
    this.controls.dispose();

    this.terrain.dispose();

    const r = this.renderers;
    r.poiRenderer.dispose();
    r.couchePoi.destroy();
    r.ctdCastRenderer.dispose();
    r.currentArrowRenderer.dispose();
    r.cameraPathRenderer.dispose();
    r.measurementRenderer.dispose();
    r.zonesEtiquettes.dispose();
    r.modelRenderer.dispose();
    r.heightScaleRenderer.dispose();
    r.terrainCursor.dispose();
    this.transformControls.detach();
    this.transformControls.getHelper().removeFromParent();
    this.transformControls.dispose();
    r.vehicleFleet.dispose();
    r.coverageTextures.dispose();
    r.imageryTextures.dispose();
    r.vectorLayers.dispose();
    r.cameraFov.dispose();
    r.relativeNavigationLines.dispose();
    r.grille.dispose();
    r.chutes.dispose();
    r.fantomeRenderer.dispose();

    this.abysse?.detruire();
    this.abysse = null;
    this.passeAbysse?.detruire();
    this.passeAbysse = null;
    this.renderer.dispose();
    this.renderer.forceContextLoss();
    canvas.remove();
    this.#contextLostLine?.remove();
    this.#contextLostLine = null;
  }

  #defineCoreSteps(): void {
    const steps = this.frameSteps;
    steps.define('orbitControls', () => {
      this.controls.update();
    });
    steps.define('terrainCursor', () => this.renderers.terrainCursor.mettreAEchelle(this.camera));
    steps.define('levelOfDetail', ({ now }) => {
      if (this.terrain.updateLod(now, this.camera, this.hauteurVue) > 0) this.#scheduleRayTrees();
      const { chunkCount, triangleCount } = this.terrain.statistics();
      this.stats.chunkCount = chunkCount;
      this.stats.triangleCount = triangleCount;
    });
    steps.define('adaptiveGrid', ({ now }) =>
      this.terrain.updateAdaptiveGrid(now, this.camera.position.distanceTo(this.controls.target), this.hauteurVue),
    );
    steps.define('seaAnimation', ({ dt }) => this.terrain.updateWaterAnimation(dt));
    steps.define('fog', ({ now }) => this.updateFog(now));
    steps.define('measurementLabels', ({ now }) => {
      const r = this.renderers;
      if (!r.measurementRenderer.hasLabels()) return;
      const largeur = this.largeurVue;
      const hauteur = this.hauteurVue;
      r.measurementRenderer.layout({
        camera: this.camera,
        largeur,
        hauteur,
        ratio: this.renderer.getPixelRatio(),
        libre: { x0: 0, y0: 0, x1: largeur, y1: hauteur },
        exclusions: r.zonesEtiquettes.lire(now),
      });
    });
    steps.define('poiMarkers', ({ now }) =>
      this.renderers.poiRenderer.update(this.camera, this.largeurVue, this.hauteurVue, now),
    );
    steps.define('depthRuler', () => this.#lireEchelleProfondeur());
    steps.define('realisticView', ({ dt }) => {
      if (!this.abysse?.actif) return;
      this.abysse.majAnimation(dt, this.#profondeurCamera(), this.cockpitVehicleId !== null ? this.altitudeCockpit : null);
    });
    steps.define('draw', ({ dt }) => {
      if (this.warmUp.rendusSuspendus > 0) return;
      if (this.passeAbysse && this.abysse?.actif) this.passeAbysse.rendre(dt);
      else this.renderer.render(this.scene, this.camera);
      if (!this.#firstTerrainFrameMarked && this.terrain.hasVisibleChunk()) {
        this.#firstTerrainFrameMarked = true;
        performance.mark(FIRST_TERRAIN_FRAME_MARK);
      }
    });
  }

  /** Metres under the sea surface of the camera, in the first layer's drawn scale. */
  #profondeurCamera(): number {
    const first = this.terrain.layers.values().next().value;
    const e = first?.exaggeration ?? 1;
    return Math.max(0, -this.camera.position.y / (e || 1));
  }

  // The ruler's labels stay in the area the panels leave free, unless that is too narrow to read.
  #lireEchelleProfondeur(): void {
    const ruler = this.terrain.echelleProfondeur;
    const w = this.largeurVue;
    const h = this.hauteurVue;
    if (!ruler || w <= 0 || h <= 0) return;
    const o = this.occlusion;
    const wide = w - o.gauche - o.droite >= 200;
    const tall = h - o.haut >= 200;
    ruler.majLisibilite(this.camera, w, h, { g: wide ? o.gauche : 0, d: wide ? w - o.droite : w, haut: tall ? o.haut : 0, bas: h });
  }

  #viewFrame(): ViewFrame {
    return {
      fovDeg: this.camera.fov,
      aspect: this.camera.aspect,
      width: this.largeurVue,
      height: this.hauteurVue,
      occlusion: this.occlusion,
    };
  }

  #applyPose(pose: CameraPose): void {
    this.camera.up.copy(pose.up);
    this.camera.position.copy(pose.position);
    this.controls.target.copy(pose.target);
    this.camera.lookAt(pose.target);
    this.controls.update();
    this.initialCameraPosition.copy(this.camera.position);
    this.initialTarget.copy(this.controls.target);
  }

  // Ray trees are built between frames, a slice at a time, never inside a pick.
  #scheduleRayTrees(): void {
    if (this.#treesScheduled || this.terrain.pendingRayTrees === 0) return;
    this.#treesScheduled = true;
    timing.whenIdle(() => {
      this.#treesScheduled = false;
      if (this.fermee) return;
      if (this.terrain.buildRayTrees() > 0) this.#scheduleRayTrees();
    }, TREE_IDLE_TIMEOUT_MS);
  }

  #handInk(): void {
    const ink = inkFor(this.fondClair);
    this.renderers.grille.setEncre(ink);
    this.renderers.chutes.setEncre(ink);
    this.renderers.fantomeRenderer.setFondClair(this.fondClair);
  }

  #handDrawingBufferSize(): void {
    const size = this.renderer.getDrawingBufferSize(new THREE.Vector2());
    const ratio = this.renderer.getPixelRatio();
    const r = this.renderers;
    r.relativeNavigationLines.setResolution(size.x, size.y);
    r.chutes.setResolution(size.x, size.y, ratio);
    r.fantomeRenderer.setResolution(size.x, size.y, ratio);
    r.grille.setRatioPixels(ratio);
  }

  readonly #onContextLost = (event: Event): void => {
    event.preventDefault();
    if (this.disposed) return;
    this.disposed = true;
    console.error(CONTEXT_LOST_CONSOLE);
    this.#contextLostLine = showContextLostNotice(this.container);
  };
}

