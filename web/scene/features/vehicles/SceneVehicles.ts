import * as THREE from 'three';
import type { OrbitControls } from 'three/examples/jsm/controls/OrbitControls.js';
import { cameraCornerRays, cameraPoseOnVehicle, type Mount, type Optics } from '../../../dives/coverage/cameraPose';
import type { VehicleState } from '../../../fleet';
import type { SceneLayer } from '../../core/sceneLayer';
import type { FrameTime } from '../../frameSteps';
import type { LayerFrame } from '../../sceneHost';
import { SurveyCorridor, TetherLine } from '../../tether';
import type { DropLines } from '../../grid';
import { hasDropLine, screenPixelsPerMetre } from '../../grid';
import { builtinModelOf } from '../../vehicles/builtinModels';
import { TrailCutTracker } from '../../vehicles/TrailCutTracker';
import type { TrailPoint } from '../../vehicles/TrailBuffer';
import type { VehicleFleetLayer } from '../../vehicles/VehicleFleetLayer';
import { screenSizePx } from '../../vehicles/VehicleModelNode';
import { CockpitView } from './cockpitView';
import { CorridorPainter, DEFAULT_HALF_ANGLE_DEG } from './corridorPainter';
import { ProviderStates, type StateProvider } from './providerStates';
import { projectToScreen, viewDepth } from './screenPosition';
import { firstHit, SightRays, type SightGrid } from './sightRays';
import type { EnuProjector } from '../../../geo';
import type { VehicleSide } from '../vehicleSide';

export const CONE_TICK_MS = 200;
export const TOO_SMALL_PX = 2;
export const CONE_FAILED = "Camera FOV computation failed -- hiding this vehicle's cone until the next tick.";

export type VehicleType = 'rov' | 'vessel';

export interface CameraConfigReading {
  optics: Optics;
  mount: Mount;
  fovConeVisible: boolean;
}

export interface GhostSpec {
  nom: string;
  couleur: string;
  type: VehicleType;
  etat: () => VehicleState | null;
  layerId: string | null;
}

export interface LabelPosition {
  x: number;
  y: number;
  taillePx: number;
}

export const CAMERA_FOV_LAYER = 'cameraFov';

/** What the vehicle pass calls on the view-cone layer, once the coverage draws one. */
export interface CameraFovLayer {
  /** The view cone from its apex to the four corner hits, all as drawn. */
  show(vehicleId: string, apex: THREE.Vector3, corners: readonly THREE.Vector3[]): void;
  hide(vehicleId: string): void;
  remove(vehicleId: string): void;
}

export interface VehicleSceneHost {
  scene: THREE.Scene;
  camera: THREE.PerspectiveCamera;
  controls: OrbitControls;
  fleet: VehicleFleetLayer;
  /** The view cones, once the coverage feature draws them. */
  cones(): CameraFovLayer | null;
  dropLines: DropLines;
  raycaster: THREE.Raycaster;
  repere(layerId: string | null): LayerFrame | null;
  sonderRelief(x: number, z: number): number | null;
  sightMeshes(layerId: string): THREE.Object3D[];
  view(): { width: number; height: number; offset: { x: number; y: number } };
  /** The cockpit vehicle changed: the view offset follows. */
  cockpitChanged(vehicleId: string | null): void;
  wallClock(): number;
  log(line: string, error: unknown): void;
  /** After each pass: the positions drawn in the no-terrain frame. */
  drawnOnGrid?(positions: readonly { x: number; y: number; z: number }[]): void;
}

interface Tether {
  renderer: TetherLine;
  ancre: THREE.Vector3 | null;
  longueur: number;
}

interface Corridor {
  renderer: SurveyCorridor;
  actif: boolean;
  demiAngleDeg: number;
  painter: CorridorPainter;
}

/** The scene's vehicles: their entries and providers, the per-frame pass, cones, cockpit, tethers and corridors. */
export class SceneVehicles implements VehicleSide, SceneLayer {
  readonly id = 'vehicles';
  readonly step = 'vehicles';
  readonly vehicleLayerIds = new Map<string, string | null>();
  readonly vehicleStateProviders = new Map<string, StateProvider>();
  readonly vehicleVisibility = new Map<string, boolean>();
  readonly vehicleTypes = new Map<string, VehicleType>();
  readonly vehicleCameraConfigProviders = new Map<string, () => CameraConfigReading | null>();
  readonly suivisFix = new Map<string, TrailCutTracker>();
  readonly vehicleLabelScreenPositions = new Map<string, LabelPosition>();
  readonly fantomes = new Map<string, GhostSpec>();
  /** Filled by the ghost pass. */
  readonly fantomesEcran = new Map<string, LabelPosition & { nom: string; couleur: string; type: VehicleType }>();
  /** Positions drawn in the no-terrain frame this frame; the grid sizes itself from them. */
  readonly positionsSurGrille: { x: number; y: number; z: number }[] = [];
  readonly ombilicaux = new Map<string, Tether>();
  readonly couloirs = new Map<string, Corridor>();
  readonly cockpit = new CockpitView();
  followedVehicleId: string | null = null;
  lastFovComputeAtMs = -Infinity;
  readonly #states: ProviderStates;
  readonly #sight = new SightRays();
  /** Sight meshes by layer and the grid over them, gathered once per cone tick for all its vehicles. */
  readonly #sightThisTick = new Map<string, { meshes: readonly THREE.Object3D[]; index: SightGrid | null }>();
  readonly #h: VehicleSceneHost;
  // Where the last pass drew each vehicle, and where it is in true heights.
  readonly #drawn = new Map<string, THREE.Vector3>();
  readonly #true = new Map<string, THREE.Vector3>();
  /** Each vehicle's last placement: a 10 Hz state read every frame is projected once. */
  readonly #placed = new Map<string, { lon: number; lat: number; depth: number; projector: EnuProjector; e: number; drawn: THREE.Vector3; at: THREE.Vector3 }>();
  /** The view for this pass's labels. */
  #view: { width: number; height: number; offset: { x: number; y: number } } = { width: 0, height: 0, offset: { x: 0, y: 0 } };
  /** What each shown cone was last cast from: rays are cast again only when it changes. */
  readonly #coneCast = new Map<string, { key: string; sight: object }>();
  /** Each layer's frame, asked once a pass. */
  readonly #framesThisPass = new Map<string | null, LayerFrame | null>();

  constructor(host: VehicleSceneHost) {
    this.#h = host;
    this.#states = new ProviderStates(host.log);
  }

  get cockpitVehicleId(): string | null {
    return this.cockpit.vehicleId;
  }

  // ---- Entries ----

  addVehicleRenderEntry(id: string, type: VehicleType): void {
    this.#h.fleet.ensurePresent(id, type);
    this.vehicleTypes.set(id, type);
    if (!this.vehicleLayerIds.has(id)) this.vehicleLayerIds.set(id, null);
    if (!this.vehicleVisibility.has(id)) this.vehicleVisibility.set(id, true);
    void this.#h.fleet.ensureDefaultModelLoaded(id, type);
  }

  removeVehicleRenderEntry(id: string): void {
    const h = this.#h;
    h.fleet.remove(id);
    h.cones()?.remove(id);
    h.dropLines.placer(id, null);
    for (const map of [
      this.vehicleCameraConfigProviders,
      this.vehicleLayerIds,
      this.vehicleStateProviders,
      this.vehicleVisibility,
      this.suivisFix,
      this.vehicleLabelScreenPositions,
      this.vehicleTypes,
      this.#drawn,
      this.#true,
      this.#coneCast,
      this.#placed,
    ]) {
      map.delete(id);
    }
    this.#states.forget(id);
    if (this.followedVehicleId === id) this.followedVehicleId = null;
  }

  setVehicleLayer(id: string, layerId: string | null): void {
    this.vehicleLayerIds.set(id, layerId);
  }

  setVehicleStateProvider(id: string, provider: StateProvider | null): void {
    if (provider) this.vehicleStateProviders.set(id, provider);
    else this.vehicleStateProviders.delete(id);
    this.#states.forget(id);
  }

  setVehicleVisible(id: string, visible: boolean): void {
    this.vehicleVisibility.set(id, visible);
    this.#h.fleet.setVisible(id, visible);
  }

  setVehicleDisplaySize(id: string, metres: number): void {
    this.#h.fleet.setDisplaySize(id, metres);
  }

  /** Null shows the type's built-in model, never the model the vehicle had before. */
  setVehicleModel(id: string, modelAssetId: string | null, type: VehicleType): void {
    const fleet = this.#h.fleet;
    if (modelAssetId === null) {
      if (fleet.cleModele(id) !== builtinModelOf(type).key) fleet.clearModel(id);
      void fleet.ensureDefaultModelLoaded(id, type);
      return;
    }
    fleet.setModel(id, modelAssetId, type);
  }

  setVehicleTrailVisible(id: string, visible: boolean): void {
    this.#h.fleet.setTrailVisible(id, visible);
  }

  clearVehicleTrail(id: string): void {
    this.#h.fleet.clearTrail(id, this.#exaggerationOf(id));
  }

  setSimulatorRoute(id: string, points: readonly TrailPoint[] | null, closed: boolean): void {
    this.#h.fleet.setRoute(id, points, closed, this.#exaggerationOf(id));
  }

  setVehicleCameraConfigProvider(id: string, provider: (() => CameraConfigReading | null) | null): void {
    if (provider) this.vehicleCameraConfigProviders.set(id, provider);
    else {
      this.vehicleCameraConfigProviders.delete(id);
      this.#hideCone(id);
    }
  }

  setFollowVehicle(id: string | null): void {
    this.followedVehicleId = id;
  }

  /** Current states by vehicle, leaving out null states and, unless asked, hidden vehicles. */
  lireEtatsEngins(includeHidden = false): Map<string, VehicleState> {
    const out = new Map<string, VehicleState>();
    for (const id of this.vehicleLayerIds.keys()) {
      if (!includeHidden && this.vehicleVisibility.get(id) === false) continue;
      const state = this.#states.read(id, this.vehicleStateProviders.get(id));
      if (state) out.set(id, state);
    }
    return out;
  }

  lireTrainee(id: string): readonly TrailPoint[] {
    return this.#h.fleet.getTrailPoints(id);
  }

  lireTroncons(id: string): readonly (readonly TrailPoint[])[] {
    return this.#h.fleet.getTrailRuns(id);
  }

  setFantome(key: string, ghost: GhostSpec | null): void {
    if (ghost) this.fantomes.set(key, ghost);
    else {
      this.fantomes.delete(key);
      this.fantomesEcran.delete(key);
    }
  }

  effacerFantomes(): void {
    this.fantomes.clear();
    this.fantomesEcran.clear();
  }

  // ---- Tether and corridor ----

  setOmbilical(id: string, anchor: THREE.Vector3Like | null, length = 0): void {
    const known = this.ombilicaux.get(id);
    if (!anchor) {
      if (known) {
        known.ancre = null;
        known.renderer.cacher();
      }
      return;
    }
    if (known) {
      known.ancre = new THREE.Vector3().copy(anchor);
      known.longueur = length;
      return;
    }
    const renderer = new TetherLine();
    this.#h.scene.add(renderer.group);
    this.ombilicaux.set(id, { renderer, ancre: new THREE.Vector3().copy(anchor), longueur: length });
  }

  setCouloir(id: string, active: boolean, halfAngleDeg = DEFAULT_HALF_ANGLE_DEG): void {
    const known = this.couloirs.get(id);
    if (known) {
      known.actif = active;
      known.demiAngleDeg = halfAngleDeg;
      return;
    }
    if (!active) return;
    const renderer = new SurveyCorridor();
    this.#h.scene.add(renderer.group);
    this.couloirs.set(id, { renderer, actif: true, demiAngleDeg: halfAngleDeg, painter: new CorridorPainter() });
  }

  effacerCouloir(id: string): void {
    const c = this.couloirs.get(id);
    if (!c) return;
    c.renderer.effacer();
    c.painter.reset();
  }

  couloirVide(id: string): boolean {
    return this.couloirs.get(id)?.renderer.vide() ?? true;
  }

  // ---- Cockpit ----

  setCockpit(id: string | null): void {
    const h = this.#h;
    if (id === this.cockpit.vehicleId) return;
    if (id !== null) {
      this.cockpit.enter(id, h.camera);
      h.controls.enabled = false;
      h.cockpitChanged(id);
      return;
    }
    const pose = this.cockpit.leave(h.camera);
    h.controls.enabled = true;
    h.cockpitChanged(null);
    h.camera.updateProjectionMatrix();
    h.camera.up.set(0, 1, 0);
    h.controls.target.copy(pose.target);
    h.camera.position.copy(pose.position);
    h.camera.lookAt(pose.target);
    h.controls.update();
  }

  // ---- Layers ----

  layerRemoved(layerId: string): void {
    this.#sight.forget(layerId);
    this.#coneCast.clear();
    for (const [id, layer] of this.vehicleLayerIds) {
      if (layer !== layerId) continue;
      this.vehicleLayerIds.set(id, null);
      this.#h.fleet.setRoute(id, null, false, 1);
      this.#h.fleet.clearTrail(id, 1);
    }
  }

  exaggerationChanged(layerId: string, factor: number): void {
    this.#coneCast.clear();
    for (const [id, layer] of this.vehicleLayerIds) {
      if (layer !== layerId) continue;
      this.#h.fleet.rebuildTrail(id, factor);
      this.#h.fleet.rebuildRoute(id, factor);
      this.couloirs.get(id)?.renderer.reconstruire(factor);
    }
  }

  // ---- The pass ----

  /** Every frame: place each vehicle from its state, grow or cut its trail, feed its label, tether and corridor. */
  frame({ now, frameTimeMs }: FrameTime): void {
    this.runPass(now, frameTimeMs / 1000);
    this.#h.drawnOnGrid?.(this.positionsSurGrille);
  }

  runPass(now: number, frameSeconds: number): void {
    const h = this.#h;
    const wall = h.wallClock();
    const coneTick = now - this.lastFovComputeAtMs >= CONE_TICK_MS;
    if (coneTick) this.lastFovComputeAtMs = now;
    this.#sightThisTick.clear();
    this.positionsSurGrille.length = 0;
    this.#view = h.view();
    this.#framesThisPass.clear();
    for (const id of this.vehicleLayerIds.keys()) {
      const placed = this.#placeOne(id, now, wall, frameSeconds);
      if (coneTick) this.#updateCone(id, placed);
    }
  }

  #placeOne(id: string, now: number, wall: number, frameSeconds: number): { state: VehicleState; at: THREE.Vector3; frame: LayerFrame; layerId: string | null } | null {
    const h = this.#h;
    const layerId = this.vehicleLayerIds.get(id) ?? null;
    let frame = this.#framesThisPass.get(layerId);
    if (frame === undefined) {
      frame = h.repere(layerId);
      this.#framesThisPass.set(layerId, frame);
    }
    const visible = this.vehicleVisibility.get(id) !== false;
    const state = visible && frame ? this.#states.read(id, this.vehicleStateProviders.get(id)) : null;
    const node = h.fleet.getRenderer(id);
    if (!state || !frame || !node) {
      this.#drawn.delete(id);
      this.#true.delete(id);
      this.#placed.delete(id);
      node?.setVisible(false);
      this.vehicleLabelScreenPositions.delete(id);
      h.dropLines.placer(id, null);
      return null;
    }
    const { drawn, at } = this.#placement(id, state, frame);
    const { x, y, z } = at;
    const e = frame.exaggeration;
    node.setTransform(drawn, state.headingDeg, state.pitchDeg, state.rollDeg);
    node.setVisible(true);

    const inCockpit = this.cockpit.vehicleId === id;
    this.#label(id, drawn, node.getDisplaySize(), inCockpit);

    const tracker = this.suivisFix.get(id) ?? new TrailCutTracker();
    this.suivisFix.set(id, tracker);
    if (tracker.doitCouper(state, wall)) h.fleet.couperTrainee(id);
    else h.fleet.appendTrailPoint(id, x, y, z, now, e);

    if (layerId === null) this.positionsSurGrille.push({ x, y, z });
    if (hasDropLine({ layerId, isCockpitVehicle: inCockpit, type: this.vehicleTypes.get(id) ?? 'rov', trueY: y })) {
      // Dashes keep their pixel length: the line's own screen pixels per metre.
      const view = this.#view;
      h.dropLines.placer(id, drawn, screenPixelsPerMetre(drawn, new THREE.Vector3(x, 0, z), h.camera, view.width, view.height));
    } else {
      h.dropLines.placer(id, null);
    }
    this.#drawn.set(id, drawn);
    this.#true.set(id, at);
    const tether = this.ombilicaux.get(id);
    if (tether?.ancre) {
      tether.renderer.poser(tether.ancre, at, tether.longueur, e);
    }
    const corridor = this.couloirs.get(id);
    if (corridor?.actif || inCockpit) {
      const seabed = h.sonderRelief(x, z);
      const altitude = seabed === null ? null : y - seabed;
      if (inCockpit) this.cockpit.altitude = altitude;
      if (corridor?.actif && altitude !== null && seabed !== null) {
        const seg = corridor.painter.next({ x, z, headingDeg: state.headingDeg }, altitude, seabed, corridor.demiAngleDeg, (px, pz) => h.sonderRelief(px, pz));
        if (seg) corridor.renderer.ajouter(seg.left, seg.right, e);
      }
    }

    if (inCockpit) {
      node.setVisible(false);
      this.cockpit.ride(state, at, e, frameSeconds, h.camera, h.controls.target);
    } else if (this.followedVehicleId === id) {
      const delta = drawn.clone().sub(h.controls.target);
      h.controls.target.add(delta);
      h.camera.position.add(delta);
    }
    return { state, at, frame, layerId };
  }

  /** Where the state puts the vehicle, drawn and in true heights; the same vectors while it stays put. */
  #placement(id: string, state: VehicleState, frame: LayerFrame): { drawn: THREE.Vector3; at: THREE.Vector3 } {
    const known = this.#placed.get(id);
    const depth = -state.depth;
    if (known && known.lon === state.lon && known.lat === state.lat && known.depth === depth && known.projector === frame.projector && known.e === frame.exaggeration) return known;
    const [x, y, z] = frame.projector.toSceneLocal(state.lon, state.lat, depth);
    const placed = { lon: state.lon, lat: state.lat, depth, projector: frame.projector, e: frame.exaggeration, drawn: new THREE.Vector3(x, y * frame.exaggeration, z), at: new THREE.Vector3(x, y, z) };
    this.#placed.set(id, placed);
    return placed;
  }

  #label(id: string, drawn: THREE.Vector3, size: number, inCockpit: boolean): void {
    const h = this.#h;
    const node = h.fleet.getRenderer(id)!;
    if (inCockpit) {
      this.vehicleLabelScreenPositions.delete(id);
      node.setTooSmall(false);
      return;
    }
    const view = this.#view;
    const screen = projectToScreen(drawn, { camera: h.camera, width: view.width, height: view.height, offset: view.offset });
    if (!screen) {
      this.vehicleLabelScreenPositions.delete(id);
      node.setTooSmall(false);
      return;
    }
    const taillePx = screenSizePx(size, view.height, viewDepth(drawn, h.camera), h.camera.fov);
    this.vehicleLabelScreenPositions.set(id, { x: screen.x, y: screen.y, taillePx });
    node.setTooSmall(taillePx < TOO_SMALL_PX);
  }

  #updateCone(id: string, placed: { state: VehicleState; at: THREE.Vector3; frame: LayerFrame; layerId: string | null } | null): void {
    const h = this.#h;
    try {
      if (!placed || placed.layerId === null) return this.#hideCone(id);
      const config = this.vehicleCameraConfigProviders.get(id)?.() ?? null;
      let sight = this.#sightThisTick.get(placed.layerId);
      if (!sight) {
        const meshes = h.sightMeshes(placed.layerId);
        // The grid stays the same object while the set of sight meshes does.
        sight = { meshes, index: meshes.length === 0 ? null : this.#sight.indexFor(placed.layerId, meshes) };
        this.#sightThisTick.set(placed.layerId, sight);
      }
      const index = sight.index;
      if (!config || !config.fovConeVisible || !index) return this.#hideCone(id);
      const { state, at, frame } = placed;
      // The same camera pose over the same sight meshes gives the same cone: keep it.
      const key = JSON.stringify([at.x, at.y, at.z, state.headingDeg, state.pitchDeg, state.rollDeg, frame.exaggeration, placed.layerId, config.optics, config.mount]);
      const last = this.#coneCast.get(id);
      if (last && last.key === key && last.sight === index) return;
      this.#coneCast.set(id, { key, sight: index });
      const pose = cameraPoseOnVehicle({ position: [at.x, at.y, at.z], headingDeg: state.headingDeg, pitchDeg: state.pitchDeg, rollDeg: state.rollDeg }, config.mount);
      const apex = new THREE.Vector3(...pose.position);
      if (![apex.x, apex.y, apex.z].every(Number.isFinite)) return h.cones()?.hide(id);
      const corners: THREE.Vector3[] = [];
      for (const ray of cameraCornerRays(config.optics)) {
        const d = new THREE.Vector3(...ray).applyQuaternion(pose.quaternion);
        if (![d.x, d.y, d.z].every(Number.isFinite) || d.lengthSq() === 0) return h.cones()?.hide(id);
        h.raycaster.set(apex, d.normalize());
        h.raycaster.near = 0;
        h.raycaster.far = Infinity;
        const hit = firstHit(index, h.raycaster);
        if (!hit) return h.cones()?.hide(id);
        corners.push(hit.point.clone().setY(hit.point.y * frame.exaggeration));
      }
      h.cones()?.show(id, apex.clone().setY(apex.y * frame.exaggeration), corners);
    } catch (error) {
      this.#hideCone(id);
      h.log(CONE_FAILED, error);
    }
  }

  #hideCone(id: string): void {
    this.#coneCast.delete(id);
    this.#h.cones()?.hide(id);
  }

  #exaggerationOf(id: string): number {
    return this.#h.repere(this.vehicleLayerIds.get(id) ?? null)?.exaggeration ?? 1;
  }

  // ---- what the feature surface reads (VehicleSide) ----

  layers(): ReadonlyMap<string, string | null> {
    return this.vehicleLayerIds;
  }

  drawnPosition(id: string): THREE.Vector3 | null {
    return this.#drawn.get(id)?.clone() ?? null;
  }

  truePosition(id: string): THREE.Vector3 | null {
    return this.#true.get(id)?.clone() ?? null;
  }

  layerlessPositions(projector: EnuProjector): THREE.Vector3[] {
    const out: THREE.Vector3[] = [];
    for (const [id, layerId] of this.vehicleLayerIds) {
      if (layerId !== null || this.vehicleVisibility.get(id) === false) continue;
      const state = this.#states.read(id, this.vehicleStateProviders.get(id));
      if (!state) continue;
      const [x, y, z] = projector.toSceneLocal(state.lon, state.lat, -state.depth);
      if ([x, y, z].every(Number.isFinite)) out.push(new THREE.Vector3(x, y, z));
    }
    return out;
  }

  drawnSize(id: string): number {
    return this.#h.fleet.getRenderer(id)?.getDisplaySize() ?? 0;
  }

  cockpitAltitude(): number | null {
    return this.cockpit.vehicleId === null ? null : this.cockpit.altitude;
  }

  dispose(): void {
    for (const t of this.ombilicaux.values()) t.renderer.dispose();
    for (const c of this.couloirs.values()) c.renderer.dispose();
    this.ombilicaux.clear();
    this.couloirs.clear();
  }
}
