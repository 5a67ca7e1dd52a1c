import { Euler, Quaternion } from 'three';
import { DEG_TO_RAD } from './wgs84';

/**
 * Heading (clockwise from north), pitch (nose up) and roll (starboard up), in
 * degrees, as a rotation in scene axes of a body built facing −z with +y up:
 * R = Ry(−heading)·Rx(pitch)·Rz(roll), so roll turns the body first, heading last.
 */
export function orientationQuaternion(headingDeg: number, pitchDeg = 0, rollDeg = 0): Quaternion {
  const euler = new Euler(
    (pitchDeg || 0) * DEG_TO_RAD,
    -(headingDeg || 0) * DEG_TO_RAD,
    (rollDeg || 0) * DEG_TO_RAD,
    'YXZ',
  );
  return new Quaternion().setFromEuler(euler);
}
