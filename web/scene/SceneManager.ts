import * as THREE from 'three';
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
import { CameraMoves } from './camera';
import { captureFullFrame, captureThumbnail } from './capture/sceneCaptures';
import { SceneCore, type SceneStats } from './core';
import type { VehicleState } from '../fleet';
import type { CoverageFootprint } from '../dives/coverage';
import type { VehicleSide } from './features/vehicleSide';
import { CAMERA_FOV_LAYER, SceneVehicles, projectToScreen, type CameraFovLayer, viewDepth, type CameraConfigReading, type GhostSpec, type LabelPosition, type StateProvider, type VehicleType } from './features/vehicles';
import { GhostPass } from './ghosts';
import { vehicleDisplaySize } from './vehicles';
import { ModelHandles, PointerInput, type ClusterDiscClicks, type CursorInfo, type PoiPicks, type PointerCallbacks, type PointerHooks, type TransformMode } from './pointer';
import { timing } from './pageTiming';
import { createDrawnLayers, sceneLayers, type DrawnLayers } from './sceneLayers';
import { createDepthScaleRuler, createSeaVolume, type DepthScaleRuler } from './sea';
import type { LayerFrame } from './sceneHost';
import { LEVEL_REBUILD_BUDGET_MS, TerrainLayers } from './terrain/terrainLayers';
import type { CameraKeyframe, CameraPathPlayer, ScenePoint, VueEtat } from './features/cameraMoves';
import { CoverageDraping } from './features/coverage';
import { CTD_CAST_LAYER, type CtdCastInput, type CtdCastRenderer } from './features/ctdCasts';
import { CURRENT_ARROW_LAYER, CurrentPlayback, type CurrentArrowRenderer, type TimelinePlayer } from './features/currentPlayback';
import { GebcoContext } from './features/gebcoContext';
import { ImageryDraping, type ImageryTextureInput } from './features/imagery';
import { upsertMeasurement, type MeasurementInput } from './features/measurements';
import { MODEL_INSTANCE_LAYER, type ModelInstanceInput, type ModelInstancesLayer } from './features/modelInstances';
import { POI_CLUSTER_LAYER, POI_LAYER, PointsOfInterest, type PoiEntry, type PoiMarkers } from './features/pointsOfInterest';
import { RelativeNavigation, type RelativePosition } from './features/relativeNavigation';
import { gridSpacingPixels, shownGridSpacing } from './features/sceneStats';
import { VECTOR_LAYER, VectorLayers, type VectorLayerDrawing, type VectorLayerInput } from './features/vectorLayers';
import { WavesAndBoat, type WaveTimelinePlayer } from './features/wavesAndBoat';
import { NoTerrainMode, type NoTerrainSetting } from './modes/noTerrainMode';
import { RealisticView, type LensPassView, type RealisticViewSettings } from './modes/realisticView';
import { createLensPass, createUnderwaterLook } from './underwater/realisticParts';

export { CAMERA_FAR, CAMERA_FOV_DEG, CAMERA_NEAR, FPS_WINDOW_MS, INITIAL_FOG, MAX_PIXEL_RATIO, MAX_POLAR_ANGLE, type SceneStats } from './core';
export const FIRST_TERRAIN_FRAME_MARK = 'scene-first-terrain-frame';
const TREE_IDLE_TIMEOUT_MS = 500;

/**
 * The one object through which a project window draws in 3D: the scene's core with
 * its layers, and each feature's calls in a short section of its own.
 */
export class SceneManager extends SceneCore implements TerrainStyleTarget, GebcoContextScene {
  /** The layers that draw from the start, by name. */
  readonly drawn: DrawnLayers;
  /** The lens pass the frame is drawn through while the realistic view is on. */
  passeAbysse: LensPassView | null = null;
  /** The terrain layers: chunks, levels, look, bounds and terrain rays. */
  readonly terrain: TerrainLayers;
  /** The scene's bounding sphere (terrain chunks, else the no-terrain grid), or null. */
  sceneSphere: () => THREE.Sphere | null = () => this.terrain.sceneSphere() ?? this.sansTerrain.sphere();
  /** The no-terrain grid's frame while that grid is shown (set by the feature surface). */
  noTerrainFrame: (() => LayerFrame | null) | null = () => this.sansTerrain.frame();
  /** Fit-all, the focus family, poses and camera-path playback. */
  readonly moves: CameraMoves;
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

  #firstTerrainFrameMarked = false;
  #treesScheduled = false;

  constructor(container: HTMLElement) {
    super(container);
    const r = (this.drawn = createDrawnLayers(container, { focusPois: (ids) => this.focusPois(ids) }));
    const hooks = this.hooks;
    this.terrain = new TerrainLayers({
      scene: this.scene,
      createSea: createSeaVolume,
      createRuler: createDepthScaleRuler,
      requestWarmUp: () => this.demanderPrechauffage(),
      now: () => timing.now(),
      rebuildBudgetMs: LEVEL_REBUILD_BUDGET_MS,
      hooks: {
        contextRelief: (x, z) => hooks.ask('contextRelief', x, z),
        noTerrainBox: () => hooks.ask('noTerrainBox'),
        paletteChanged: (id, palette, invert) => hooks.emit('paletteChanged', id, palette, invert),
        exaggerationChanged: (id, factor) => hooks.emit('exaggerationChanged', id, factor),
        layerRemoved: (id) => hooks.emit('layerRemoved', id),
        coverageForgotten: () => hooks.emit('coverageForgotten'),
      },
    });
    this.moves = new CameraMoves(this, {
      has: (layerId) => this.terrain.layers.has(layerId),
      box: (layerId) => this.terrain.sceneBox(layerId, true) ?? (layerId === undefined ? hooks.ask('noTerrainBox') : null),
      sonderRelief: (x, z) => this.terrain.sonderRelief(x, z),
      exaggerationAt: (x, z) => this.terrain.exaggerationAt(x, z),
      meanElevation: (layerId) => this.terrain.meanElevation(layerId),
      fitted: () => {
        this.updateFog(timing.now(), true);
        this.terrain.lastLodRun = 0;
        this.terrain.updateLod(timing.now(), this.camera, this.hauteurVue);
        this.#scheduleRayTrees();
      },
    });

    r.vehicleFleet.onModelAttached(() => this.demanderPrechauffage());
    this.pointer = new PointerInput({
      container,
      canvas: this.renderer.domElement,
      camera: this.camera,
      controls: this.controls,
      terrain: this.terrain,
      pois: () => this.layers.get<PoiPicks>(POI_LAYER) ?? null,
      clusterDiscs: () => this.layers.get<ClusterDiscClicks>(POI_CLUSTER_LAYER) ?? null,
      cursorRing: r.terrainCursor,
      heightRuler: r.heightScaleRenderer,
      timing,
      inCockpit: () => this.cockpitVehicleId !== null,
      viewWidth: () => this.largeurVue,
      viewHeight: () => this.hauteurVue,
    });
    Object.assign(this.pointer.hooks, {
      contextSurface: () => hooks.ask('contextSurface'),
      pickModel: (raycaster: THREE.Raycaster) => hooks.ask('pickModel', raycaster),
      pickCtdCast: (raycaster: THREE.Raycaster) => hooks.ask('pickCtdCast', raycaster),
      pickCtdSample: (raycaster: THREE.Raycaster) => hooks.ask('pickCtdSample', raycaster),
      pickVectorFeature: (raycaster: THREE.Raycaster) => hooks.ask('pickVectorFeature', raycaster),
      focusPoi: (id: string) => this.focusPoi(id),
      focusModel: (id: string) => this.focusModel(id),
      focusCtdCast: (id: string) => this.focusCtdCast(id),
      placeBoat: (x: number, z: number) => this.placerBateau(x, z),
    } satisfies PointerHooks);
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
      cones: () => this.layers.get<CameraFovLayer>(CAMERA_FOV_LAYER) ?? null,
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
      drawnOnGrid: (positions) => {
        const onGrid = this.sansTerrain.positionsSurGrille;
        onGrid.length = 0;
        onGrid.push(...positions);
      },
    });
    this.vehicleSide = this.vehicles;
    this.on('layerRemoved', (layerId) => this.vehicles.layerRemoved(layerId));
    this.on('exaggerationChanged', (layerId, factor) => this.vehicles.exaggerationChanged(layerId, factor));
    r.fantomeRenderer.onModelPlaced(() => this.demanderPrechauffage());

    this.gebcoContext = new GebcoContext(this);
    this.relativeNavigation = new RelativeNavigation(this);
    this.coverage = new CoverageDraping(this);
    this.vectorLayerRecords = new VectorLayers(this);
    this.pois = new PointsOfInterest(this);
    this.currentPlayback = new CurrentPlayback(this);
    this.waves = new WavesAndBoat(this);
    this.sansTerrain = new NoTerrainMode(this, () => this.updateFog(timing.now(), true));
    this.ghosts = new GhostPass({
      renderer: r.fantomeRenderer,
      settings: this.vehicles.fantomes,
      screen: this.vehicles.fantomesEcran,
      onGrid: this.sansTerrain.positionsSurGrille,
      frame: (layerId) => this.repere(layerId),
      vehicles: () => [...this.vehicles.vehicleTypes].map(([id, type]) => ({ id, type, colour: this.coverage.vehicleColors.get(id) ?? '' })),
      lends: (id) => ({ cle: r.vehicleFleet.cleModele(id), taille: r.vehicleFleet.getRenderer(id)?.getDisplaySize() ?? null }),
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
    this.drawThrough = (dt) => {
      if (!this.passeAbysse || !this.abysse.active) return false;
      this.passeAbysse.rendre(dt);
      return true;
    };
    this.afterDraw = () => {
      if (!this.#firstTerrainFrameMarked && this.terrain.hasVisibleChunk()) {
        this.#firstTerrainFrameMarked = true;
        performance.mark(FIRST_TERRAIN_FRAME_MARK);
      }
    };
    this.#installFeatureHooks();
    this.#defineFeatureSteps();
    this.start(
      sceneLayers(r, {
        terrain: this.terrain,
        terrainDetail: { rebuilt: () => this.#scheduleRayTrees(), stats: this.stats },
        vehicles: this.vehicles,
        ghostPass: this.ghosts,
        realisticView: this.abysse,
        pointer: this.pointer,
        moves: this.moves,
        waves: this.waves,
        currentPlayback: this.currentPlayback,
        sansTerrain: this.sansTerrain,
        coverage: this.coverage,
        relativeNavigation: this.relativeNavigation,
        gebcoContext: this.gebcoContext,
      }),
    );
    // Once the compositor is attached: the draping takes its change listener when made.
    this.imagery = new ImageryDraping(this);
  }

  /** The depth ruler of the terrain layers, while one is shown. */
  get echelleProfondeur(): DepthScaleRuler | null {
    return this.terrain.echelleProfondeur;
  }

  protected override measuring(): boolean {
    return this.pointer.modes.measurementActive;
  }

  // Under water the live colours stay the water's; the new one waits for the way back.
  protected override paintBackground(colour: number): void {
    if (this.abysse.active) this.abysse.look?.holdBackground(colour);
    else super.paintBackground(colour);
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
    this.drawn.coverageTextures.remove(vehicleId);
    this.coverage.vehicleColors.delete(vehicleId);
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
    this.moves.fitAll(layerId);
  }

  /** Measured points from straight above, north up, with a margin around them. */
  focusMeasurement(layerId: string, points: readonly { x: number; z: number }[]): void {
    this.moves.focusMeasurement(layerId, points);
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
    this.moves.focusCorners(corners, (layer.heightRange.min + layer.heightRange.max) / 2);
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

  addCoverageFootprint(vehicleId: string, sample: CoverageFootprint): void {
    this.drawn.coverageTextures.addSample(vehicleId, sample);
  }

  loadCoverageHistory(vehicleId: string, footprints: readonly CoverageFootprint[]): Promise<void> {
    return this.drawn.coverageTextures.loadHistoryInSlices(vehicleId, footprints);
  }

  setCoverageVisible(vehicleId: string, visible: boolean): void {
    this.drawn.coverageTextures.setVisible(vehicleId, visible);
  }

  clearCoverage(vehicleId: string): void {
    this.drawn.coverageTextures.clear(vehicleId);
  }

  /** Also the vehicle's colour, which replay ghosts are matched by. */
  setCoverageColor(vehicleId: string, colour: string): void {
    this.coverage.vehicleColors.set(vehicleId, colour);
    this.drawn.coverageTextures.setColor(vehicleId, colour);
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
    this.moves.focusArea(terrainLayerId, this.imagery.footprint(imageryId));
  }

  setVectorLayer(input: VectorLayerInput, terrainLayerId: string): void {
    this.vectorLayerRecords.set(input, terrainLayerId);
  }

  removeVectorLayer(vectorId: string): void {
    this.vectorLayerRecords.remove(vectorId);
  }

  setVectorLayerVisible(vectorId: string, visible: boolean): void {
    this.#vectors()?.setVisible(vectorId, visible);
  }

  setVectorLayerOpacity(vectorId: string, opacity: number): void {
    this.#vectors()?.setOpacity(vectorId, opacity);
  }

  setVectorLayerColor(vectorId: string, colour: string): void {
    this.#vectors()?.setColor(vectorId, colour);
  }

  setPois(entries: readonly PoiEntry[]): void {
    this.pois.setPois(entries);
  }

  removePoiMarker(poiId: string): void {
    this.#pois()?.remove(poiId);
  }

  setSelectedPoi(poiId: string | null): void {
    this.#pois()?.setSelected(poiId);
  }

  setPoiLayerVisible(visible: boolean): void {
    this.#pois()?.setLayerVisible(visible);
  }

  setPoiFilter(ids: ReadonlySet<string> | null): void {
    this.#pois()?.setFilter(ids);
  }

  setPoiChoice(ids: ReadonlySet<string>): void {
    this.#pois()?.setChoice(ids);
  }

  setPoiHover(poiId: string | null): void {
    this.#pois()?.setHover(poiId);
  }

  setPoiClustering(on: boolean): void {
    this.#pois()?.setClustering(on);
  }

  focusPoi(poiId: string): void {
    this.moves.focusPoint(this.#pois()?.getMarkerPosition(poiId) ?? null);
  }

  /** One point as `focusPoi`; several framed from the current viewing direction. */
  focusPois(poiIds: readonly string[]): void {
    if (poiIds.length === 1) return this.focusPoi(poiIds[0]);
    const box = this.#pois()?.getBounds(poiIds) ?? null;
    if (!box) return;
    this.pointer.glide.cancel();
    this.moves.focusPointsBox(box);
  }

  upsertMeasurement(measurement: MeasurementInput, layerId: string): void {
    upsertMeasurement(this, this.drawn.measurements.queue, measurement, layerId);
  }

  removeMeasurement(id: string): void {
    this.drawn.measurements.queue.remove(id);
  }

  setMeasurementsLayerVisible(visible: boolean): void {
    this.drawn.measurements.measurementRenderer.setLayerVisible(visible);
  }

  ensureModelAssetLoaded(assetId: string, format: string, bytes: Uint8Array): Promise<void> {
    const cache = this.drawn.modelAssetCache;
    if (format !== 'glb') return Promise.reject(new Error(`Unsupported model format: "${format}".`));
    return cache.ensureAssetLoaded(assetId, format, bytes);
  }

  upsertModelInstance(instance: ModelInstanceInput, layerId: string): void {
    const frame = this.repere(layerId);
    if (frame) this.#models()?.upsert(instance, { projector: frame.projector, exaggeration: frame.exaggeration });
  }

  removeModelInstance(instanceId: string): void {
    this.#models()?.remove(instanceId);
  }

  setSelectedModel(instanceId: string | null): void {
    this.#models()?.setSelected(instanceId);
  }

  setModelLayerVisible(visible: boolean): void {
    this.#models()?.setVisible(visible);
  }

  focusModel(instanceId: string): void {
    this.moves.focusPoint(this.#models()?.position(instanceId) ?? null);
  }

  focusVehicle(vehicleId: string): void {
    this.moves.focusVehicle(this.vehicleSide.drawnPosition(vehicleId), this.vehicleSide.drawnSize(vehicleId));
  }

  upsertCtdCastMarker(cast: CtdCastInput, layerId: string): void {
    const frame = this.repere(layerId);
    if (frame) this.#casts()?.upsert(cast, { projector: frame.projector, exaggeration: frame.exaggeration });
  }

  removeCtdCastMarker(castId: string): void {
    this.#casts()?.remove(castId);
  }

  setSelectedCtdCast(castId: string | null): void {
    this.#casts()?.setSelected(castId);
  }

  setCtdCastLayerVisible(visible: boolean): void {
    this.#casts()?.setVisible(visible);
  }

  setCtdColorParameter(name: string | null): void {
    this.#casts()?.setColorParameter(name);
  }

  setCtdShowQcFlagged(on: boolean): void {
    this.#casts()?.setShowQcFlagged(on);
  }

  focusCtdCast(castId: string): void {
    this.moves.focusBox(this.#casts()?.castBox(castId) ?? null);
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
    this.#arrows()?.setPvdVisible(on);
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
    this.moves.resetView();
  }

  topView(): void {
    this.moves.topView();
  }

  northUpView(): void {
    this.moves.northUpView();
  }

  setCameraPose(position: ScenePoint, target: ScenePoint): void {
    this.moves.setCameraPose(position, target);
  }

  getCameraFocusPoint(): THREE.Vector3 {
    return this.moves.getCameraFocusPoint();
  }

  /** The camera and target through a layer's projector; null without one. */
  captureCameraKeyframe(layerId: string): CameraKeyframe | null {
    const frame = this.repere(layerId);
    return frame ? this.moves.keyframe(frame.projector) : null;
  }

  /** Null hands the camera back to the orbit controls. */
  setActiveCameraPathPlayer(player: CameraPathPlayer | null): void {
    this.moves.setPlayer(player);
  }

  upsertCameraPathPreview(pathId: string, points: readonly ScenePoint[]): void {
    this.drawn.cameraPathRenderer.upsert({ id: pathId, points });
  }

  removeCameraPathPreview(pathId: string): void {
    this.drawn.cameraPathRenderer.remove(pathId);
  }

  setCameraPathPreviewVisible(visible: boolean): void {
    this.drawn.cameraPathRenderer.setLayerVisible(visible);
  }

  getVueEtat(): VueEtat {
    return this.moves.getVueEtat();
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
    this.on('contextRelief', (x, z) => this.gebcoContext.relief(x, z));
    this.on('noTerrainBox', () => this.sansTerrain.box());
    this.on('contextSurface', () => {
      const context = this.gebcoContext;
      const rays = context.rays;
      if (!rays || !context.layer?.group.visible || context.referenceLayerId === null) return null;
      return { layerId: context.referenceLayerId, intersect: (ray: THREE.Ray, near: number, far: number) => rays.intersect(ray, near, far) };
    });
    this.on('paletteChanged', (id, palette, invert) => this.gebcoContext.onPaletteChanged(id, palette, invert));
    this.on('exaggerationChanged', (id, factor) => {
      this.gebcoContext.onExaggerationChanged(id, factor);
      this.vectorLayerRecords.onExaggerationChanged(id);
    });
    this.on('layerRemoved', (id) => {
      this.gebcoContext.onLayerRemoved(id);
      // The layer is gone once this returns; the grid rule is checked again next.
      queueMicrotask(() => {
        if (!this.fermee && this.sansTerrain.refreshShown()) this.updateFog(timing.now(), true);
      });
    });
    this.on('coverageForgotten', () => {
      this.coverage.forgetColours();
      if (this.sansTerrain.refreshShown()) this.updateFog(timing.now(), true);
    });
  }

  #defineFeatureSteps(): void {
    const steps = this.frameSteps;
    // Markers, then the discs they hand over: two layers, so the manager runs the pair.
    steps.define('poiMarkers', ({ now }) => this.pois.update(now, this.largeurVue, this.hauteurVue));
  }

  #pois(): PoiMarkers | undefined {
    return this.layers.get<PoiMarkers>(POI_LAYER);
  }

  // The layers of the features not drawn yet: absent until each lands.
  #models(): ModelInstancesLayer | undefined {
    return this.layers.get<ModelInstancesLayer>(MODEL_INSTANCE_LAYER);
  }

  #casts(): CtdCastRenderer | undefined {
    return this.layers.get<CtdCastRenderer>(CTD_CAST_LAYER);
  }

  #arrows(): CurrentArrowRenderer | undefined {
    return this.layers.get<CurrentArrowRenderer>(CURRENT_ARROW_LAYER);
  }

  #vectors(): VectorLayerDrawing | undefined {
    return this.layers.get<VectorLayerDrawing>(VECTOR_LAYER);
  }

  /** The camera depth's exaggeration: the context reference's, else the first layer's, else 1. */
  #depthExaggeration(): number {
    const ref = this.gebcoContext.referenceLayerId;
    const layer = (ref !== null ? this.terrain.layers.get(ref) : undefined) ?? this.terrain.layers.values().next().value;
    return layer?.exaggeration ?? 1;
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
}
