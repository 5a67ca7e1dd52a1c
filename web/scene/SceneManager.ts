import * as THREE from 'three';
import { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { TransformControls } from 'three/examples/jsm/controls/TransformControls.js';
import { themeBackgroundColor } from '../shell';
import type {
  GebcoColorMode,
  GebcoContextMesh,
  GebcoContextScene,
  GridStyle,
  TerrainMesh,
  TerrainStyle,
  TerrainStyleTarget,
  WaterStyle,
} from '../terrain';
import type { EnuProjector, FrameOrigin } from '../geo';
import { captureFullFrame, captureThumbnail } from './capture/sceneCaptures';
import type { VehicleState } from '../fleet';
import type { VehicleSide } from './features/vehicleSide';
import { SceneVehicles, projectToScreen, viewDepth, type CameraConfigReading, type GhostSpec, type LabelPosition, type StateProvider, type VehicleType } from './features/vehicles';
import { GhostPass } from './ghosts';
import { vehicleDisplaySize } from './vehicles';
import { ModelHandles, PointerInput, type CursorInfo, type PointerCallbacks, type PointerHooks, type TransformMode } from './pointer';
import { CONTEXT_LOST_CONSOLE, showContextLostNotice } from './contextLostNotice';
import { FrameSteps, MAX_ANIMATION_DT, THROTTLE_MS, type FrameTime } from './frameSteps';
import { timing } from './pageTiming';
import { createDepthScaleRuler, createSceneRenderers, createSeaVolume, type SceneRenderers } from './sceneRenderers';
import { type DepthScaleRuler, type LensPass } from './renderer';
import { SceneLights, type LightMode } from './sceneLights';
import { texturesToUpload } from './texturesToUpload';
import { fogRange, grownFarPlane, inkFor, isLightBackground } from './viewLook';
import { viewOffset, type Occlusion } from './viewOffset';
import { fitBox, measurementFootprint, cornersFootprint, seabedPivot, topDownPose, type CameraPose, type ViewFrame } from './terrain/framing';
import type { TerrainLayerHooks } from './terrain/terrainLayer';
import type { LayerFrame } from './sceneHost';
import { LEVEL_REBUILD_BUDGET_MS, TerrainLayers } from './terrain/terrainLayers';
import { ShaderWarmUp } from './warmUp';
import { oneObjectPerProgram } from './warmUpObjects';
import { createWebglRenderer, type SceneRendererEngine } from './webglRenderer';
import {
  cameraKeyframe,
  driveCameraPath,
  northUpView,
  setCameraPose,
  topView,
  vueEtat,
  type CameraKeyframe,
  type VueEtat,
} from './features/cameraMoves';
import { CoverageDraping } from './features/coverage';
import { CurrentPlayback } from './features/currentPlayback';
import type {
  CameraPathPlayer,
  CtdCastInput,
  ImageryTextureInput,
  MeasurementInput,
  ModelInstanceInput,
  PoiInput,
  ScenePoint,
  TimelinePlayer,
  VectorLayerInput,
  WaveTimelinePlayer,
} from './features/featureRenderers';
import { GebcoContext } from './features/gebcoContext';
import { ImageryDraping } from './features/imagery';
import { upsertMeasurement } from './features/measurements';
import { PointsOfInterest } from './features/pointsOfInterest';
import { RelativeNavigation, type RelativePosition } from './features/relativeNavigation';
import { gridSpacingPixels, shownGridSpacing } from './features/sceneStats';
import { VectorLayers } from './features/vectorLayers';
import { WavesAndBoat } from './features/wavesAndBoat';
import { NoTerrainMode, type NoTerrainSetting } from './modes/noTerrainMode';
import { RealisticView, type RealisticViewSettings } from './modes/realisticView';
import { createLensPass, createUnderwaterLook } from './sceneRenderers';
import { ctdCastFocus, pointFocus, pointsFocus, vehicleFocus } from './terrain/framing';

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

/**
 * The one object through which a project window draws in 3D: renderer, camera,
 * controls, lights, fog, the view offset, the frame loop, shader warm-up and
 * disposal. Features reach the scene through its methods and owned renderers.
 */
export class SceneManager implements TerrainStyleTarget, GebcoContextScene {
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
  /** Captures whose bytes are still being read; the loop does not draw meanwhile. */
  drawingHolds = 0;
  /** The vehicle the cockpit flies, or null; the cockpit turns the view offset off. */
  cockpitVehicleId: string | null = null;
  /** The realistic view's lens pass, made with the look and kept until disposal. */
  passeAbysse: LensPass | null = null;
  /** The terrain layers: chunks, levels, look, bounds and terrain rays. */
  readonly terrain: TerrainLayers;
  /** The scene's bounding sphere (terrain chunks, else the no-terrain grid), or null. */
  sceneSphere: () => THREE.Sphere | null = () => this.terrain.sceneSphere() ?? this.sansTerrain.sphere();
  /** The no-terrain grid's frame while that grid is shown (set by the feature surface). */
  noTerrainFrame: (() => LayerFrame | null) | null = () => this.sansTerrain.frame();
  readonly gebcoContext: GebcoContext;
  readonly relativeNavigation: RelativeNavigation;
  readonly coverage: CoverageDraping;
  readonly imagery: ImageryDraping;
  readonly vectorLayerRecords: VectorLayers;
  readonly pois: PointsOfInterest;
  readonly currentPlayback: CurrentPlayback;
  readonly waves: WavesAndBoat;
  readonly sansTerrain: NoTerrainMode;
  readonly abysse: RealisticView;
  activeCameraPathPlayer: CameraPathPlayer | null = null;
  /** Pointer input: hover, clicks in their fixed order, the pivot glide. */
  readonly pointer: PointerInput;
  /** The on-screen handles of a placed model. */
  readonly modelHandles: ModelHandles;
  /** The vehicles drawn from their providers' states; the features read them as a `VehicleSide`. */
  readonly vehicles: SceneVehicles;
  /** What the features read of the vehicles: the vehicle pass's, unless a test stands in. */
  vehicleSide: VehicleSide;
  /** The replay ghosts' frame step. */
  readonly ghosts: GhostPass;

  readonly #fog: THREE.Fog;
  #background: number;
  readonly #resizeObserver: ResizeObserver;
  #contextLostLine: HTMLElement | null = null;
  #firstTerrainFrameMarked = false;
  #drawHeld = false;
  #treesScheduled = false;

  constructor(container: HTMLElement) {
    this.container = container;
    this.renderers = createSceneRenderers(container);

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
    // The controls orbit about world up but aim the camera with its own up at every update: left at
    // a top-down view's north, the first tilt would roll the horizon. Those views stand a hair off
    // the vertical, where world up keeps their north on top, so nothing turns when it comes back.
    this.controls.addEventListener('start', () => this.camera.up.set(0, 1, 0));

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
      rebuildBudgetMs: LEVEL_REBUILD_BUDGET_MS,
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
      compile: () => this.renderer.compileAsync(oneObjectPerProgram(this.scene), this.camera, this.scene),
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
    this.pointer = new PointerInput({
      container,
      canvas,
      camera: this.camera,
      controls: this.controls,
      terrain: this.terrain,
      poiRenderer: r.poiRenderer,
      couchePoi: r.couchePoi,
      cursorRing: r.terrainCursor,
      heightRuler: r.heightScaleRenderer,
      timing,
      inCockpit: () => this.cockpitVehicleId !== null,
      viewHeight: () => this.hauteurVue,
    });
    Object.assign(this.pointer.hooks, {
      contextSurface: () => {
        const context = this.gebcoContext;
        const rays = context.rays;
        if (!rays || !context.layer?.group.visible || context.referenceLayerId === null) return null;
        return { layerId: context.referenceLayerId, intersect: (ray: THREE.Ray, near: number, far: number) => rays.intersect(ray, near, far) };
      },
      focusPoi: (id: string) => this.focusPoi(id),
      focusModel: (id: string) => this.focusModel(id),
      focusCtdCast: (id: string) => this.focusCtdCast(id),
      placeBoat: (x: number, z: number) => this.placerBateau(x, z),
    } satisfies Partial<PointerHooks>);
    this.modelHandles = new ModelHandles({
      scene: this.scene,
      transformControls: this.transformControls,
      controls: this.controls,
      layerFrame: (layerId) => this.repere(layerId),
    });
    this.vehicles = new SceneVehicles({
      scene: this.scene,
      camera: this.camera,
      controls: this.controls,
      fleet: r.vehicleFleet,
      cones: r.cameraFov,
      dropLines: r.chutes,
      raycaster: this.pointer.raycaster,
      repere: (layerId) => this.repere(layerId),
      sonderRelief: (x, z) => this.sonderRelief(x, z),
      sightMeshes: (layerId) => {
        const layer = this.terrain.layers.get(layerId);
        return layer ? layer.entries.map((entry) => this.terrain.maillageDeVisee(entry)) : [];
      },
      view: () => ({ width: this.largeurVue, height: this.hauteurVue, offset: this.decalageCanevas }),
      cockpitChanged: (vehicleId) => {
        this.cockpitVehicleId = vehicleId;
        this.appliquerDecalageVue();
      },
      wallClock: () => Date.now(),
      log: (line, error) => console.error(line, error),
    });
    this.vehicleSide = this.vehicles;
    this.setTerrainHooks({
      layerRemoved: (layerId) => this.vehicles.layerRemoved(layerId),
      exaggerationChanged: (layerId, factor) => this.vehicles.exaggerationChanged(layerId, factor),
    });
    r.fantomeRenderer.onModelPlaced(() => this.demanderPrechauffage());

    this.camera.position.set(150, 150, 200);
    this.controls.target.set(0, 0, 0);
    this.camera.lookAt(this.controls.target);
    this.controls.update();
    this.initialCameraPosition.copy(this.camera.position);
    this.initialTarget.copy(this.controls.target);

    this.#defineCoreSteps();

    this.gebcoContext = new GebcoContext(this);
    this.relativeNavigation = new RelativeNavigation(this);
    this.coverage = new CoverageDraping(this);
    this.imagery = new ImageryDraping(this);
    this.vectorLayerRecords = new VectorLayers(this);
    this.pois = new PointsOfInterest(this);
    this.currentPlayback = new CurrentPlayback(this);
    this.waves = new WavesAndBoat(this);
    this.sansTerrain = new NoTerrainMode(this, () => this.updateFog(timing.now(), true));
    this.ghosts = new GhostPass({
      renderer: this.renderers.fantomeRenderer,
      settings: this.vehicles.fantomes,
      screen: this.vehicles.fantomesEcran,
      onGrid: this.sansTerrain.positionsSurGrille,
      frame: (layerId) => this.repere(layerId),
      vehicles: () => [...this.vehicles.vehicleTypes].map(([id, type]) => ({ id, type, colour: this.coverage.vehicleColors.get(id) ?? '' })),
      lends: (id) => ({ cle: this.renderers.vehicleFleet.cleModele(id), taille: this.renderers.vehicleFleet.getRenderer(id)?.getDisplaySize() ?? null }),
      displaySize: vehicleDisplaySize,
      view: () => ({ camera: this.camera, width: this.largeurVue, height: this.hauteurVue, offset: this.decalageCanevas }),
      project: projectToScreen,
      depth: viewDepth,
      log: (line, error) => console.error(line, error),
    });
    this.abysse = new RealisticView(this, {
      createLook: (host, setGrain) =>
        createUnderwaterLook({
          scene: host.scene,
          camera: host.camera,
          headlight: host.headlight,
          hemisphere: host.hemisphereLight,
          setGrain,
        }),
      createPass: (host) => createLensPass({ renderer: host.renderer, scene: host.scene, camera: host.camera }),
      setContextGrain: (amount) => this.gebcoContext.setGrain(amount),
      referenceExaggeration: () => this.#depthExaggeration(),
    });
    this.#installFeatureHooks();
    this.#defineFeatureSteps();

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
    const current = this.terrain.hooks;
    const { contextRelief, noTerrainBox, ...notices } = hooks;
    if (contextRelief) current.contextRelief = contextRelief;
    if (noTerrainBox) current.noTerrainBox = noTerrainBox;
    // Several features listen to the same notices: each new listener runs after the earlier ones.
    for (const [name, listener] of Object.entries(notices) as [keyof typeof notices, (...a: never[]) => void][]) {
      const before = current[name] as (...a: never[]) => void;
      (current[name] as (...a: never[]) => void) = (...args: never[]) => {
        before(...args);
        listener(...args);
      };
    }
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
    if (this.abysse.active) this.abysse.look?.retenirFond(colour);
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

  /**
   * The next frame keeps the picture as last drawn, so what changes around it (a panel
   * opening) is painted without waiting for a redraw its own move will replace.
   */
  holdNextDraw(): void {
    this.#drawHeld = true;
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

  // ---- Vehicles ----

  addVehicleRenderEntry(vehicleId: string, type: VehicleType): void {
    this.vehicles.addVehicleRenderEntry(vehicleId, type);
  }

  removeVehicleRenderEntry(vehicleId: string): void {
    this.vehicles.removeVehicleRenderEntry(vehicleId);
  }

  setVehicleLayer(vehicleId: string, layerId: string | null): void {
    this.vehicles.setVehicleLayer(vehicleId, layerId);
  }

  setVehicleStateProvider(vehicleId: string, provider: StateProvider | null): void {
    this.vehicles.setVehicleStateProvider(vehicleId, provider);
  }

  setVehicleVisible(vehicleId: string, visible: boolean): void {
    this.vehicles.setVehicleVisible(vehicleId, visible);
  }

  setVehicleDisplaySize(vehicleId: string, metres: number): void {
    this.vehicles.setVehicleDisplaySize(vehicleId, metres);
  }

  setVehicleModel(vehicleId: string, modelAssetId: string | null, type: VehicleType): void {
    this.vehicles.setVehicleModel(vehicleId, modelAssetId, type);
  }

  setVehicleTrailVisible(vehicleId: string, visible: boolean): void {
    this.vehicles.setVehicleTrailVisible(vehicleId, visible);
  }

  clearVehicleTrail(vehicleId: string): void {
    this.vehicles.clearVehicleTrail(vehicleId);
  }

  setSimulatorRoute(vehicleId: string, points: readonly { x: number; y: number; z: number }[] | null, closed: boolean): void {
    this.vehicles.setSimulatorRoute(vehicleId, points, closed);
  }

  setVehicleCameraConfigProvider(vehicleId: string, provider: (() => CameraConfigReading | null) | null): void {
    this.vehicles.setVehicleCameraConfigProvider(vehicleId, provider);
  }

  setFollowVehicle(vehicleId: string | null): void {
    this.vehicles.setFollowVehicle(vehicleId);
  }

  lireEtatsEngins(includeHidden = false): Map<string, VehicleState> {
    return this.vehicles.lireEtatsEngins(includeHidden);
  }

  lireTrainee(vehicleId: string): readonly { x: number; y: number; z: number }[] {
    return this.vehicles.lireTrainee(vehicleId);
  }

  lireTroncons(vehicleId: string): readonly (readonly { x: number; y: number; z: number }[])[] {
    return this.vehicles.lireTroncons(vehicleId);
  }

  getVehicleLabelScreenPositions(): ReadonlyMap<string, LabelPosition> {
    return this.vehicles.vehicleLabelScreenPositions;
  }

  setFantome(key: string, ghost: GhostSpec | null): void {
    this.vehicles.setFantome(key, ghost);
    if (!ghost) this.ghosts.retirer(key);
  }

  effacerFantomes(): void {
    this.vehicles.effacerFantomes();
    this.ghosts.vider();
  }

  getFantomeLabelScreenPositions(): ReadonlyMap<string, LabelPosition & { nom: string; couleur: string; type: VehicleType }> {
    return this.vehicles.fantomesEcran;
  }

  setCockpit(vehicleId: string | null): void {
    this.vehicles.setCockpit(vehicleId);
  }

  setOmbilical(vehicleId: string, anchor: THREE.Vector3Like | null, length = 0): void {
    this.vehicles.setOmbilical(vehicleId, anchor, length);
  }

  setCouloir(vehicleId: string, active: boolean, halfAngleDeg?: number): void {
    this.vehicles.setCouloir(vehicleId, active, halfAngleDeg);
  }

  effacerCouloir(vehicleId: string): void {
    this.vehicles.effacerCouloir(vehicleId);
  }

  couloirVide(vehicleId: string): boolean {
    return this.vehicles.couloirVide(vehicleId);
  }

  // ---- Pointer tools ----

  setMeasurementActive(on: boolean): void {
    this.pointer.setMeasurementActive(on);
  }

  setPoiToolMode(mode: 'select' | 'add'): void {
    this.pointer.setPoiToolMode(mode);
  }

  setModelToolMode(mode: 'select' | 'place'): void {
    this.pointer.setModelToolMode(mode);
  }

  setHeightScaleActive(on: boolean): void {
    this.pointer.setHeightScaleActive(on);
  }

  setOnTerrainClickForMeasurement(fn: PointerCallbacks['onTerrainClickForMeasurement']): void {
    this.pointer.callbacks.onTerrainClickForMeasurement = fn;
  }

  setOnMeasurementFinish(fn: PointerCallbacks['onMeasurementFinish']): void {
    this.pointer.callbacks.onMeasurementFinish = fn;
  }

  setOnPoiMarkerClick(fn: PointerCallbacks['onPoiMarkerClick']): void {
    this.pointer.callbacks.onPoiMarkerClick = fn;
  }

  setOnTerrainClickForPoi(fn: PointerCallbacks['onTerrainClickForPoi']): void {
    this.pointer.callbacks.onTerrainClickForPoi = fn;
  }

  setOnPoiBackgroundClick(fn: PointerCallbacks['onPoiBackgroundClick']): void {
    this.pointer.callbacks.onPoiBackgroundClick = fn;
  }

  setOnModelMarkerClick(fn: PointerCallbacks['onModelMarkerClick']): void {
    this.pointer.callbacks.onModelMarkerClick = fn;
  }

  setOnTerrainClickForModel(fn: PointerCallbacks['onTerrainClickForModel']): void {
    this.pointer.callbacks.onTerrainClickForModel = fn;
  }

  setOnModelBackgroundClick(fn: PointerCallbacks['onModelBackgroundClick']): void {
    this.pointer.callbacks.onModelBackgroundClick = fn;
  }

  setOnCtdCastMarkerClick(fn: PointerCallbacks['onCtdCastMarkerClick']): void {
    this.pointer.callbacks.onCtdCastMarkerClick = fn;
  }

  setOnCtdCastBackgroundClick(fn: PointerCallbacks['onCtdCastBackgroundClick']): void {
    this.pointer.callbacks.onCtdCastBackgroundClick = fn;
  }

  setOnModelTransformCommitted(fn: ModelHandles['onCommitted']): void {
    this.modelHandles.onCommitted = fn;
  }

  setModelTransformMode(mode: TransformMode | null, instanceId: string | null, layerId: string | null): void {
    this.modelHandles.set(mode, instanceId, layerId);
  }

  getCursorInfo(): CursorInfo | null {
    return this.pointer.cursorInfo;
  }

  getCtdHoverInfo(): { castId: string; sample: unknown } | null {
    return this.pointer.ctdHoverInfo;
  }

  getVectorHoverInfo(): { layerId: string; featureIndex: number } | null {
    return this.pointer.vectorHoverInfo;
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
    const y = (layer.heightRange.min + layer.heightRange.max) / 2;
    this.#applyPose(topDownPose(cornersFootprint(corners), y, this.#viewFrame()));
  }

  // ---- Feature surface ----

  setGebcoReferenceLayer(layerId: string | null): void {
    this.gebcoContext.setReferenceLayer(layerId);
  }

  setGebcoContextMesh(mesh: GebcoContextMesh, range: { min: number; max: number }): void {
    this.gebcoContext.setMesh(mesh, range);
  }

  setGebcoContextVisible(visible: boolean): void {
    this.gebcoContext.setVisible(visible);
  }

  setGebcoColorMode(mode: GebcoColorMode): void {
    this.gebcoContext.setColorMode(mode);
  }

  setGebcoOpacity(opacity: number): void {
    this.gebcoContext.setOpacity(opacity);
  }

  clearGebcoContext(): void {
    this.gebcoContext.clear();
  }

  /** The context's true height under (x, z) when that layer is its reference, else null. */
  sampleContextElevation(layerId: string, x: number, z: number): number | null {
    return this.gebcoContext.sampleElevation(layerId, x, z);
  }

  setWorldProjector(projector: EnuProjector | null): void {
    this.relativeNavigation.worldProjector = projector;
  }

  setRelativeNavigationState(pairs: readonly RelativePosition[]): void {
    this.relativeNavigation.setState(pairs);
  }

  addCoverageFootprint(vehicleId: string, sample: unknown): void {
    this.renderers.coverageTextures.addFootprint(vehicleId, sample);
  }

  loadCoverageHistory(vehicleId: string, footprints: readonly unknown[]): Promise<void> {
    return this.renderers.coverageTextures.loadHistory(vehicleId, footprints);
  }

  setCoverageVisible(vehicleId: string, visible: boolean): void {
    this.renderers.coverageTextures.setVisible(vehicleId, visible);
  }

  clearCoverage(vehicleId: string): void {
    this.renderers.coverageTextures.clear(vehicleId);
  }

  /** Also the vehicle's colour, which replay ghosts are matched by. */
  setCoverageColor(vehicleId: string, colour: string): void {
    this.coverage.vehicleColors.set(vehicleId, colour);
    this.renderers.coverageTextures.setColor(vehicleId, colour);
  }

  setImageryLayer(input: ImageryTextureInput, terrainLayerId: string): void {
    this.imagery.setLayer(input, terrainLayerId);
  }

  removeImageryLayer(imageryId: string, terrainLayerId: string): void {
    this.imagery.removeLayer(imageryId, terrainLayerId);
  }

  setImageryLayerVisible(imageryId: string, terrainLayerId: string, visible: boolean): void {
    this.imagery.setLayerVisible(imageryId, terrainLayerId, visible);
  }

  setImageryLayerOpacity(imageryId: string, terrainLayerId: string, opacity: number): void {
    this.imagery.setLayerOpacity(imageryId, terrainLayerId, opacity);
  }

  /** [x, z] of a point at elevation 0 in the layer's frame, or null. */
  projectLonLatToSceneXZ(layerId: string, lon: number, lat: number): [number, number] | null {
    const frame = this.repere(layerId);
    if (!frame) return null;
    const [x, , z] = frame.projector.toSceneLocal(lon, lat, 0);
    return [x, z];
  }

  /** An imagery layer's footprint from straight above, at its terrain's mean elevation. */
  focusImageryLayer(imageryId: string, terrainLayerId: string): void {
    const y = this.terrain.meanElevation(terrainLayerId);
    const box = this.renderers.imageryTextures.footprint(imageryId);
    if (y === null || !box) return;
    const footprint = cornersFootprint([
      { x: box.minX, z: box.minZ },
      { x: box.maxX, z: box.maxZ },
    ]);
    this.#applyPose(topDownPose(footprint, y, this.#viewFrame()));
  }

  setVectorLayer(input: VectorLayerInput, terrainLayerId: string): void {
    this.vectorLayerRecords.set(input, terrainLayerId);
  }

  removeVectorLayer(vectorId: string): void {
    this.vectorLayerRecords.remove(vectorId);
  }

  setVectorLayerVisible(vectorId: string, visible: boolean): void {
    this.renderers.vectorLayers.setVisible(vectorId, visible);
  }

  setVectorLayerOpacity(vectorId: string, opacity: number): void {
    this.renderers.vectorLayers.setOpacity(vectorId, opacity);
  }

  setVectorLayerColor(vectorId: string, colour: string): void {
    this.renderers.vectorLayers.setColor(vectorId, colour);
  }

  setPois(entries: readonly { poi: PoiInput; layerId: string }[]): void {
    this.pois.setPois(entries);
  }

  removePoiMarker(poiId: string): void {
    this.renderers.poiRenderer.remove(poiId);
  }

  setSelectedPoi(poiId: string | null): void {
    this.renderers.poiRenderer.setSelected(poiId);
  }

  setPoiLayerVisible(visible: boolean): void {
    this.renderers.poiRenderer.setVisible(visible);
  }

  setPoiFilter(ids: ReadonlySet<string> | null): void {
    this.renderers.poiRenderer.setFilter(ids);
  }

  setPoiChoice(ids: ReadonlySet<string>): void {
    this.renderers.poiRenderer.setChoice(ids);
  }

  setPoiHover(poiId: string | null): void {
    this.renderers.poiRenderer.setHover(poiId);
  }

  setPoiClustering(on: boolean): void {
    this.renderers.poiRenderer.setClustering(on);
  }

  focusPoi(poiId: string): void {
    const at = this.renderers.poiRenderer.markerPosition(poiId);
    if (at) this.#applyPose(pointFocus(at));
  }

  /** One point as `focusPoi`; several framed from the current viewing direction. */
  focusPois(poiIds: readonly string[]): void {
    if (poiIds.length === 1) {
      this.focusPoi(poiIds[0]);
      return;
    }
    const box = new THREE.Box3();
    for (const id of poiIds) {
      const at = this.renderers.poiRenderer.markerPosition(id);
      if (at) box.expandByPoint(at);
    }
    const direction = this.camera.position.clone().sub(this.controls.target);
    const pose = pointsFocus(box, direction, this.#viewFrame());
    if (pose) this.#applyPose(pose);
  }

  upsertMeasurement(measurement: MeasurementInput, layerId: string): void {
    upsertMeasurement(this, measurement, layerId);
  }

  removeMeasurement(id: string): void {
    this.renderers.measurementQueue.remove(id);
  }

  setMeasurementsLayerVisible(visible: boolean): void {
    this.renderers.measurementRenderer.setLayerVisible(visible);
  }

  ensureModelAssetLoaded(assetId: string, format: string, bytes: Uint8Array): Promise<void> {
    const cache = this.renderers.modelAssetCache;
    if (format !== 'glb') return Promise.reject(new Error(`Unsupported model format: "${format}".`));
    return cache.ensureAssetLoaded(assetId, format, bytes);
  }

  upsertModelInstance(instance: ModelInstanceInput, layerId: string): void {
    const frame = this.repere(layerId);
    if (frame) this.renderers.modelRenderer.upsert(instance, { projector: frame.projector, exaggeration: frame.exaggeration });
  }

  removeModelInstance(instanceId: string): void {
    this.renderers.modelRenderer.remove(instanceId);
  }

  setSelectedModel(instanceId: string | null): void {
    this.renderers.modelRenderer.setSelected(instanceId);
  }

  setModelLayerVisible(visible: boolean): void {
    this.renderers.modelRenderer.setVisible(visible);
  }

  focusModel(instanceId: string): void {
    const at = this.renderers.modelRenderer.position(instanceId);
    if (at) this.#applyPose(pointFocus(at));
  }

  focusVehicle(vehicleId: string): void {
    const at = this.vehicleSide.drawnPosition(vehicleId);
    if (at) this.#applyPose(vehicleFocus(at, this.vehicleSide.drawnSize(vehicleId)));
  }

  upsertCtdCastMarker(cast: CtdCastInput, layerId: string): void {
    const frame = this.repere(layerId);
    if (frame) this.renderers.ctdCastRenderer.upsert(cast, { projector: frame.projector, exaggeration: frame.exaggeration });
  }

  removeCtdCastMarker(castId: string): void {
    this.renderers.ctdCastRenderer.remove(castId);
  }

  setSelectedCtdCast(castId: string | null): void {
    this.renderers.ctdCastRenderer.setSelected(castId);
  }

  setCtdCastLayerVisible(visible: boolean): void {
    this.renderers.ctdCastRenderer.setVisible(visible);
  }

  setCtdColorParameter(name: string | null): void {
    this.renderers.ctdCastRenderer.setColorParameter(name);
  }

  setCtdShowQcFlagged(on: boolean): void {
    this.renderers.ctdCastRenderer.setShowQcFlagged(on);
  }

  focusCtdCast(castId: string): void {
    const box = this.renderers.ctdCastRenderer.castBox(castId);
    if (box && !box.isEmpty()) this.#applyPose(ctdCastFocus(box, this.camera.fov));
  }

  /** False when the layer has no frame. */
  setCurrentPlayback(
    castId: string,
    lon: number,
    lat: number,
    layerId: string,
    input: unknown,
    player: TimelinePlayer,
    startMs: number,
  ): boolean {
    return this.currentPlayback.set(castId, lon, lat, layerId, input, player, startMs);
  }

  setCurrentPlaybackPvdVisible(on: boolean): void {
    this.renderers.currentArrowRenderer.setPvdVisible(on);
  }

  clearCurrentPlayback(): void {
    this.currentPlayback.clear();
  }

  /** False when the layer has no frame. */
  setActiveWaveOverlay(layerId: string, data: unknown): boolean {
    return this.waves.setOverlay(layerId, data);
  }

  setActiveWaveTimelinePlayer(player: WaveTimelinePlayer | null): void {
    this.waves.player = player;
  }

  setWaveOverlayValueRange(min: number, max: number): void {
    this.waves.overlay?.setValueRange(min, max);
  }

  setWaveOverlayDisplacementScale(value: number): void {
    this.waves.overlay?.setDisplacementScale(value);
  }

  setWaveOverlayOpacity(value: number): void {
    this.waves.overlay?.setOpacity(value);
  }

  setWaveOverlayVisible(value: boolean): void {
    this.waves.overlay?.setVisible(value);
  }

  setWaveOverlayRealisticMode(value: boolean): void {
    this.waves.overlay?.setRealisticMode(value);
  }

  setWaveOverlayFftExaggeration(value: number): void {
    this.waves.overlay?.setFftExaggeration(value);
  }

  setWaveOverlayContours(enabled: boolean, interval: number): void {
    this.waves.overlay?.setContours(enabled, interval);
  }

  clearWaveOverlay(): void {
    this.waves.clearOverlay();
  }

  /** While on, terrain clicks place the boat (`placerBateau`); switching on loads its model. */
  setBoatPlaceMode(on: boolean): void {
    this.waves.setPlaceMode(on);
    this.pointer.setBoatPlaceMode(on);
  }

  get boatPlaceMode(): boolean {
    return this.waves.placeMode;
  }

  /** A terrain click in boat placement mode. */
  placerBateau(x: number, z: number): void {
    this.waves.place(x, z);
  }

  hasBoat(): boolean {
    return this.waves.hasBoat();
  }

  removeBoat(): void {
    this.waves.removeBoat();
  }

  /** Back to the recorded reset view, up +y. */
  resetView(): void {
    setCameraPose(this, this.initialCameraPosition, this.initialTarget);
  }

  topView(): void {
    topView(this);
  }

  northUpView(): void {
    northUpView(this);
  }

  setCameraPose(position: ScenePoint, target: ScenePoint): void {
    setCameraPose(this, position, target);
  }

  getCameraFocusPoint(): THREE.Vector3 {
    return this.controls.target.clone();
  }

  /** The camera and target through a layer's projector; null without one. */
  captureCameraKeyframe(layerId: string): CameraKeyframe | null {
    const frame = this.repere(layerId);
    return frame ? cameraKeyframe(this, frame.projector) : null;
  }

  /** Null hands the camera back to the orbit controls. */
  setActiveCameraPathPlayer(player: CameraPathPlayer | null): void {
    this.activeCameraPathPlayer = player;
    if (!player) this.controls.enabled = this.cockpitVehicleId === null;
  }

  upsertCameraPathPreview(pathId: string, points: readonly ScenePoint[]): void {
    this.renderers.cameraPathRenderer.upsert({ id: pathId, points });
  }

  removeCameraPathPreview(pathId: string): void {
    this.renderers.cameraPathRenderer.remove(pathId);
  }

  setCameraPathPreviewVisible(visible: boolean): void {
    this.renderers.cameraPathRenderer.setLayerVisible(visible);
  }

  getVueEtat(): VueEtat {
    return vueEtat(this);
  }

  setSansTerrain(setting: NoTerrainSetting | null): void {
    this.sansTerrain.set(setting);
  }

  setAbysse(on: boolean): void {
    this.abysse.set(on);
  }

  reglerAbysse(settings: RealisticViewSettings): void {
    this.abysse.regler(settings);
  }

  getStats(): SceneStats {
    const { chunkCount, triangleCount } = this.terrain.statistics();
    const distance = this.camera.position.distanceTo(this.controls.target);
    const spacing = shownGridSpacing(this.sansTerrain.shownStep, this.terrain.gridSettings, this.terrain.autoGridSpacing);
    const p = this.camera.position;
    return {
      fps: this.stats.fps,
      frameTimeMs: this.stats.frameTimeMs,
      triangleCount,
      chunkCount,
      cameraPosition: { x: p.x, y: p.y, z: p.z },
      cameraDistance: distance,
      gridSpacingMeters: spacing,
      gridSpacingPixels: gridSpacingPixels(spacing, distance, this.camera.fov, this.hauteurVue),
    };
  }

  #installFeatureHooks(): void {
    this.setTerrainHooks({
      contextRelief: (x, z) => this.gebcoContext.relief(x, z),
      noTerrainBox: () => this.sansTerrain.box(),
      paletteChanged: (id, palette, invert) => this.gebcoContext.onPaletteChanged(id, palette, invert),
      exaggerationChanged: (id, factor) => {
        this.gebcoContext.onExaggerationChanged(id, factor);
        this.vectorLayerRecords.onExaggerationChanged(id);
      },
      layerRemoved: (id) => {
        this.gebcoContext.onLayerRemoved(id);
        // The layer is gone once this returns; the grid rule is checked again next.
        queueMicrotask(() => {
          if (!this.fermee && this.sansTerrain.refreshShown()) this.updateFog(timing.now(), true);
        });
      },
      coverageForgotten: () => {
        this.coverage.forgetColours();
        if (this.sansTerrain.refreshShown()) this.updateFog(timing.now(), true);
      },
    });
  }

  #defineFeatureSteps(): void {
    const steps = this.frameSteps;
    steps.define('cameraPath', () => driveCameraPath(this, this.activeCameraPathPlayer));
    steps.define('waveOverlay', ({ dt }) => this.waves.updateOverlay(dt));
    steps.define('currentArrows', () => this.currentPlayback.update());
    steps.define('boatProp', () => this.waves.updateBoat());
    steps.define('noTerrainGrid', () => this.sansTerrain.update());
    steps.define('coverage', () => this.coverage.update());
    steps.define('relativeNavigation', () => this.relativeNavigation.update());
    steps.define('poiMarkers', ({ now }) => this.pois.update(now, this.largeurVue, this.hauteurVue));
    steps.define('realisticView', ({ dt }) => this.abysse.animate(dt));
  }

  /** The camera depth's exaggeration: the context reference's, else the first layer's, else 1. */
  #depthExaggeration(): number {
    const ref = this.gebcoContext.referenceLayerId;
    const layer = (ref !== null ? this.terrain.layers.get(ref) : undefined) ?? this.terrain.layers.values().next().value;
    return layer?.exaggeration ?? 1;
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

    const r = this.renderers;
    this.abysse.dispose();
    this.waves.dispose();
    this.gebcoContext.clear();
    this.terrain.dispose();
    r.modelAssetCache.dispose();

    r.poiRenderer.dispose();
    r.couchePoi.destroy();
    r.ctdCastRenderer.dispose();
    r.currentArrowRenderer.dispose();
    r.cameraPathRenderer.dispose();
    r.measurementQueue.dispose();
    r.measurementRenderer.dispose();
    r.zonesEtiquettes.dispose();
    r.modelRenderer.dispose();
    r.heightScaleRenderer.dispose();
    r.terrainCursor.dispose();
    this.transformControls.detach();
    this.transformControls.getHelper().removeFromParent();
    this.transformControls.dispose();
    this.pointer.dispose();
    this.vehicles.dispose();
    r.vehicleFleet.dispose();
    r.modelAssetCache.dispose();
    r.coverageTextures.dispose();
    r.imageryTextures.dispose();
    r.vectorLayers.dispose();
    r.cameraFov.dispose();
    r.relativeNavigationLines.dispose();
    r.grille.dispose();
    r.chutes.dispose();
    r.fantomeRenderer.dispose();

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
    steps.define('pivotGlide', ({ now }) => this.pointer.avancerGlissementPivot(now));
    steps.define('terrainCursor', () => this.renderers.terrainCursor.mettreAEchelle(this.camera));
    steps.define('vehicles', ({ now, frameTimeMs }) => {
      this.vehicles.runPass(now, frameTimeMs / 1000);
      const onGrid = this.sansTerrain.positionsSurGrille;
      onGrid.length = 0;
      onGrid.push(...this.vehicles.positionsSurGrille);
    });
    steps.define('ghosts', ({ now }) => this.ghosts.run(now));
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
        libre: { x0: this.occlusion.gauche, y0: this.occlusion.haut, x1: largeur - this.occlusion.droite, y1: hauteur },
        exclusions: r.zonesEtiquettes.lire(now),
      });
    });
    steps.define('depthRuler', ({ now }) => this.#lireEchelleProfondeur(now));
    steps.define('draw', ({ dt }) => {
      const held = this.#drawHeld;
      this.#drawHeld = false;
      if (held || this.warmUp.rendusSuspendus > 0) return;
      if (this.drawingHolds > 0) return;
      if (this.passeAbysse && this.abysse.active) this.passeAbysse.rendre(dt);
      else this.renderer.render(this.scene, this.camera);
      if (!this.#firstTerrainFrameMarked && this.terrain.hasVisibleChunk()) {
        this.#firstTerrainFrameMarked = true;
        performance.mark(FIRST_TERRAIN_FRAME_MARK);
      }
    });
  }

  // The ruler's labels stay in the area the panels leave free, unless that is too narrow to read,
  // and off the panels drawn over the view, as the measurement labels do.
  #lireEchelleProfondeur(now: number): void {
    const ruler = this.terrain.echelleProfondeur;
    const w = this.largeurVue;
    const h = this.hauteurVue;
    if (!ruler || w <= 0 || h <= 0) return;
    const o = this.occlusion;
    const wide = w - o.gauche - o.droite >= 200;
    const tall = h - o.haut >= 200;
    const zone = { g: wide ? o.gauche : 0, d: wide ? w - o.droite : w, haut: tall ? o.haut : 0, bas: h };
    ruler.majLisibilite(this.camera, w, h, zone, this.renderers.zonesEtiquettes.lire(now));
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

