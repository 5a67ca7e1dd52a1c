import * as THREE from 'three';

const RAD = 180 / Math.PI;

/** Heading, pitch and roll in degrees of a rotation: the inverse of the vehicle orientation. */
export function headingPitchRollFromQuaternion(q: THREE.Quaternion): { headingDeg: number; pitchDeg: number; rollDeg: number } {
  const e = new THREE.Euler().setFromQuaternion(q, 'YXZ');
  return { headingDeg: -e.y * RAD || 0, pitchDeg: e.x * RAD, rollDeg: e.z * RAD };
}

/** The one scale a uniform drag gives: the component that moved most from the start; ties go to x, then y. */
export function uniformScale(start: number, scale: THREE.Vector3Like): number {
  const dx = Math.abs(scale.x - start);
  const dy = Math.abs(scale.y - start);
  const dz = Math.abs(scale.z - start);
  if (dx >= dy && dx >= dz) return scale.x;
  if (dy >= dz) return scale.y;
  return scale.z;
}
