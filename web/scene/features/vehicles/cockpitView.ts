import * as THREE from 'three';
import { orientationQuaternion } from '../../../geo';

export const COCKPIT_NEAR = 0.1;
export const COCKPIT_FAR = 4000;
export const COCKPIT_PITCH_DEG = -12;
export const COCKPIT_EASE_S = 0.12;
export const COCKPIT_MAX_DT_S = 0.1;
export const COCKPIT_LOOK_AHEAD_M = 25;
export const LEAVE_BEHIND_M = 45;
export const LEAVE_ABOVE_M = 18;

/** How far the cockpit view turns towards the vehicle's attitude in one frame. */
export const easeFactor = (frameSeconds: number): number => 1 - Math.exp(-Math.min(Math.max(frameSeconds, 0), COCKPIT_MAX_DT_S) / COCKPIT_EASE_S);

/** The first-person camera on a vehicle: the planes it borrowed, its eased turn and the pose it leaves at. */
export class CockpitView {
  vehicleId: string | null = null;
  readonly quaternion = new THREE.Quaternion();
  /** The planes before the cockpit, kept across a switch from one vehicle straight to another. */
  avantCockpit: { near: number; far: number } | null = null;
  /** Last position, true heights. */
  pose: { x: number; y: number; z: number } | null = null;
  /** The layer's exaggeration of the vehicle being flown. */
  exaggeration = 1;
  altitude: number | null = null;

  enter(vehicleId: string, camera: THREE.PerspectiveCamera): void {
    if (this.vehicleId === null) this.avantCockpit = { near: camera.near, far: camera.far };
    this.vehicleId = vehicleId;
    this.quaternion.copy(camera.quaternion);
    camera.near = COCKPIT_NEAR;
    camera.far = COCKPIT_FAR;
  }

  /** Restores the planes and gives the orbit pose 45 m behind and 18 m above the vehicle. */
  leave(camera: THREE.PerspectiveCamera): { target: THREE.Vector3; position: THREE.Vector3 } {
    this.vehicleId = null;
    if (this.avantCockpit) {
      camera.near = this.avantCockpit.near;
      camera.far = this.avantCockpit.far;
    }
    this.avantCockpit = null;
    const p = this.pose ? new THREE.Vector3(this.pose.x, this.pose.y, this.pose.z) : camera.position.clone();
    if (this.pose) p.y *= this.exaggeration;
    const forward = new THREE.Vector3(0, 0, -1).applyQuaternion(this.quaternion);
    forward.y = 0;
    if (forward.lengthSq() < 1e-8) forward.set(0, 0, -1);
    forward.normalize();
    this.pose = null;
    this.altitude = null;
    return { target: p, position: p.clone().addScaledVector(forward, -LEAVE_BEHIND_M).add(new THREE.Vector3(0, LEAVE_ABOVE_M, 0)) };
  }

  /** Rides the vehicle for one frame: camera at its drawn position, target 25 m ahead. */
  ride(
    state: { headingDeg: number; pitchDeg: number | null; rollDeg: number | null },
    truePosition: THREE.Vector3,
    exaggeration: number,
    frameSeconds: number,
    camera: THREE.PerspectiveCamera,
    target: THREE.Vector3,
  ): void {
    this.pose = { x: truePosition.x, y: truePosition.y, z: truePosition.z };
    this.exaggeration = exaggeration;
    const goal = orientationQuaternion(state.headingDeg, (state.pitchDeg ?? 0) + COCKPIT_PITCH_DEG, state.rollDeg ?? 0);
    this.quaternion.slerp(goal, easeFactor(frameSeconds));
    camera.position.set(truePosition.x, truePosition.y * exaggeration, truePosition.z);
    camera.quaternion.copy(this.quaternion);
    target.copy(camera.position).addScaledVector(new THREE.Vector3(0, 0, -1).applyQuaternion(this.quaternion), COCKPIT_LOOK_AHEAD_M);
  }
}
