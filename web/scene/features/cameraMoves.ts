import * as THREE from 'three';
import type { EnuProjector } from '../../geo';

// Camera moves and the view queries other panels read.

/** A scene point in its layer's frame, heights drawn (exaggerated). */
export type ScenePoint = { x: number; y: number; z: number };

/** A camera path being played: the pose at a time of it. */
export interface CameraPathPlayer {
  isPlaying(): boolean;
  getElapsedMs(): number;
  getPose(elapsedMs: number): { position: ScenePoint; target: ScenePoint } | null;
}

export const TOP_VIEW_POLAR = 0.001;
const UP = new THREE.Vector3(0, 1, 0);

export interface CameraRig {
  readonly camera: THREE.PerspectiveCamera;
  readonly controls: { readonly target: THREE.Vector3; enabled: boolean; update(): unknown };
}

/** Puts the camera and its orbit target there, up +y. */
export function setCameraPose(rig: CameraRig, position: ScenePoint, target: ScenePoint): void {
  rig.camera.up.copy(UP);
  rig.camera.position.set(position.x, position.y, position.z);
  rig.controls.target.set(target.x, target.y, target.z);
  rig.camera.lookAt(rig.controls.target);
  rig.controls.update();
}

/** Same distance around the target at a polar angle and azimuth 0 (the camera south of the target). */
function orbitAt(rig: CameraRig, polar: number, up: THREE.Vector3): void {
  const { camera, controls } = rig;
  const d = camera.position.distanceTo(controls.target);
  const offset = new THREE.Vector3(0, d * Math.cos(polar), d * Math.sin(polar));
  camera.up.copy(up);
  camera.position.copy(controls.target).add(offset);
  camera.lookAt(controls.target);
  controls.update();
}

/** Straight down with north at the top of the screen. */
export function topView(rig: CameraRig): void {
  orbitAt(rig, TOP_VIEW_POLAR, new THREE.Vector3(0, 0, -1));
}

/** Same distance and tilt, looking north. */
export function northUpView(rig: CameraRig): void {
  const { camera, controls } = rig;
  const offset = camera.position.clone().sub(controls.target);
  const d = offset.length();
  const polar = d > 0 ? Math.acos(THREE.MathUtils.clamp(offset.y / d, -1, 1)) : 0;
  orbitAt(rig, polar, UP.clone());
}

export interface CameraKeyframe {
  cameraLon: number;
  cameraLat: number;
  cameraElevation: number;
  targetLon: number;
  targetLat: number;
  targetElevation: number;
}

/** The drawn camera and target in geodetic terms through a layer's projector. */
export function cameraKeyframe(rig: CameraRig, projector: EnuProjector): CameraKeyframe | null {
  const c = rig.camera.position;
  const t = rig.controls.target;
  if (![c.x, c.y, c.z, t.x, t.y, t.z].every(Number.isFinite)) return null;
  const cam = projector.toGeodetic(c.x, -c.z, c.y);
  const tgt = projector.toGeodetic(t.x, -t.z, t.y);
  return {
    cameraLon: cam.lon,
    cameraLat: cam.lat,
    cameraElevation: cam.elevation,
    targetLon: tgt.lon,
    targetLat: tgt.lat,
    targetElevation: tgt.elevation,
  };
}

export interface VueEtat {
  cible: ScenePoint;
  camera: ScenePoint;
  distance: number;
  /** Width in metres seen at the target. */
  largeurVue: number;
}

export function vueEtat(rig: CameraRig): VueEtat {
  const { camera, controls } = rig;
  const distance = camera.position.distanceTo(controls.target);
  const aspect = Number.isFinite(camera.aspect) && camera.aspect > 0 ? camera.aspect : 1;
  const half = THREE.MathUtils.degToRad(camera.fov) / 2;
  return {
    cible: { x: controls.target.x, y: controls.target.y, z: controls.target.z },
    camera: { x: camera.position.x, y: camera.position.y, z: camera.position.z },
    distance,
    largeurVue: 2 * distance * Math.tan(half) * aspect,
  };
}

/** Every frame with a player: the orbit works exactly while the path is not playing. */
export function driveCameraPath(rig: CameraRig, player: CameraPathPlayer | null): void {
  if (!player) return;
  const playing = player.isPlaying();
  rig.controls.enabled = !playing;
  if (!playing) return;
  const pose = player.getPose(player.getElapsedMs());
  if (pose) setCameraPose(rig, pose.position, pose.target);
}
