import * as THREE from 'three';

export const DEFAULT_WATER_COLOR = '#8fa8b3';

/** Shallow and deep tints of a water colour, mixed in linear colour: 35 % towards white, 55 % towards black. */
export function waterTints(colour: THREE.ColorRepresentation): { shallow: THREE.Color; deep: THREE.Color } {
  const c = new THREE.Color(colour);
  return { shallow: c.clone().lerp(new THREE.Color(1, 1, 1), 0.35), deep: c.clone().lerp(new THREE.Color(0, 0, 0), 0.55) };
}
