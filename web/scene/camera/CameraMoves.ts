import * as THREE from 'three';
import type { EnuProjector } from '../../geo';
import type { CameraPathPlayer, ScenePoint } from '../features/cameraMoves';
import {
  cameraKeyframe,
  driveCameraPath,
  northUpView,
  setCameraPose,
  topView,
  vueEtat,
  type CameraKeyframe,
  type VueEtat,
} from '../features/cameraMoves';
import type { SceneLayer } from '../core/sceneLayer';
import type { Occlusion } from '../viewOffset';
import {
  cornersFootprint,
  ctdCastFocus,
  fitBox,
  measurementFootprint,
  pointFocus,
  pointsFocus,
  seabedPivot,
  topDownPose,
  vehicleFocus,
  type CameraPose,
  type ViewFrame,
} from '../terrain/framing';

/** What the camera moves read of the scene. */
export interface CameraMovesHost {
  readonly camera: THREE.PerspectiveCamera;
  readonly controls: { readonly target: THREE.Vector3; enabled: boolean; update(): unknown };
  readonly occlusion: Occlusion;
  readonly initialCameraPosition: THREE.Vector3;
  readonly initialTarget: THREE.Vector3;
  readonly largeurVue: number;
  readonly hauteurVue: number;
  readonly cockpitVehicleId: string | null;
  appliquerDecalageVue(): void;
}

/** What fit-all asks of the terrain. */
export interface FitTerrain {
  has(layerId: string): boolean;
  /** One layer's box, or every visible one's, exaggerated; else the no-terrain grid's for all. */
  box(layerId: string | undefined): THREE.Box3 | null;
  sonderRelief(x: number, z: number): number | null;
  exaggerationAt(x: number, z: number): number;
  meanElevation(layerId: string): number | null;
  /** After a fit: the fog, the level of detail and the ray trees follow at once. */
  fitted(): void;
}

/**
 * The camera's moves: fit-all, the focus family, the set poses and camera-path
 * playback. A focus becomes the reset view.
 */
export class CameraMoves implements SceneLayer {
  readonly id = 'cameraMoves';
  readonly step = 'cameraPath';
  readonly #host: CameraMovesHost;
  readonly #terrain: FitTerrain;
  player: CameraPathPlayer | null = null;

  constructor(host: CameraMovesHost, terrain: FitTerrain) {
    this.#host = host;
    this.#terrain = terrain;
  }

  /** Frames one layer, or every visible one, from the south-east within the area the panels leave free. */
  fitAll(layerId?: string): void {
    const { camera } = this.#host;
    if (!Number.isFinite(camera.aspect) || camera.aspect <= 0) return;
    if (layerId !== undefined && !this.#terrain.has(layerId)) return;
    const box = this.#terrain.box(layerId);
    if (!box) return;
    this.#host.appliquerDecalageVue();
    const fit = fitBox(box, this.viewFrame());
    if (!fit) return;
    const pivot = seabedPivot(
      fit.position,
      fit.centre,
      (x, z) => this.#terrain.sonderRelief(x, z),
      (x, z) => this.#terrain.exaggerationAt(x, z),
    );
    this.applyPose({ position: fit.position, target: pivot, up: new THREE.Vector3(0, 1, 0) });
    this.#terrain.fitted();
  }

  /** Measured points from straight above, north up, with a margin around them. */
  focusMeasurement(layerId: string, points: readonly { x: number; z: number }[]): void {
    const y = this.#terrain.meanElevation(layerId);
    const footprint = measurementFootprint(points);
    if (y === null || !footprint) return;
    this.applyPose(topDownPose(footprint, y, this.viewFrame()));
  }

  /** Corners in a terrain's frame from straight above at the height y. */
  focusCorners(corners: readonly { x: number; z: number }[], y: number): void {
    this.applyPose(topDownPose(cornersFootprint(corners), y, this.viewFrame()));
  }

  /** An area of a terrain from straight above, at its mean elevation. */
  focusArea(terrainLayerId: string, box: { minX: number; minZ: number; maxX: number; maxZ: number } | null): void {
    const y = this.#terrain.meanElevation(terrainLayerId);
    if (y === null || !box) return;
    this.focusCorners(
      [
        { x: box.minX, z: box.minZ },
        { x: box.maxX, z: box.maxZ },
      ],
      y,
    );
  }

  focusPoint(at: THREE.Vector3 | null): void {
    if (at) this.applyPose(pointFocus(at));
  }

  /** A box of points framed from the current viewing direction; nothing without one. */
  focusPointsBox(box: THREE.Box3 | null): void {
    if (!box || box.isEmpty()) return;
    const { camera, controls } = this.#host;
    const direction = camera.position.clone().sub(controls.target);
    const pose = pointsFocus(box, direction, this.viewFrame());
    if (pose) this.applyPose(pose);
  }

  focusVehicle(at: THREE.Vector3 | null, drawnSize: number): void {
    if (at) this.applyPose(vehicleFocus(at, drawnSize));
  }

  focusBox(box: THREE.Box3 | null): void {
    if (box && !box.isEmpty()) this.applyPose(ctdCastFocus(box, this.#host.camera.fov));
  }

  /** Back to the recorded reset view, up +y. */
  resetView(): void {
    setCameraPose(this.#host, this.#host.initialCameraPosition, this.#host.initialTarget);
  }

  topView(): void {
    topView(this.#host);
  }

  northUpView(): void {
    northUpView(this.#host);
  }

  setCameraPose(position: ScenePoint, target: ScenePoint): void {
    setCameraPose(this.#host, position, target);
  }

  getCameraFocusPoint(): THREE.Vector3 {
    return this.#host.controls.target.clone();
  }

  keyframe(projector: EnuProjector): CameraKeyframe | null {
    return cameraKeyframe(this.#host, projector);
  }

  getVueEtat(): VueEtat {
    return vueEtat(this.#host);
  }

  /** Null hands the camera back to the orbit controls. */
  setPlayer(player: CameraPathPlayer | null): void {
    this.player = player;
    if (!player) this.#host.controls.enabled = this.#host.cockpitVehicleId === null;
  }

  frame(): void {
    this.drivePath();
  }

  /** The camera-path step of each frame. */
  drivePath(): void {
    driveCameraPath(this.#host, this.player);
  }

  viewFrame(): ViewFrame {
    const h = this.#host;
    return { fovDeg: h.camera.fov, aspect: h.camera.aspect, width: h.largeurVue, height: h.hauteurVue, occlusion: h.occlusion };
  }

  applyPose(pose: CameraPose): void {
    const { camera, controls } = this.#host;
    camera.up.copy(pose.up);
    camera.position.copy(pose.position);
    controls.target.copy(pose.target);
    camera.lookAt(pose.target);
    controls.update();
    this.#host.initialCameraPosition.copy(camera.position);
    this.#host.initialTarget.copy(controls.target);
  }
}
