import * as THREE from 'three';
import type { SeaBounds } from './seaBounds';

/** One quad at sea level over the box. */
export function seaSurfaceGeometry(b: SeaBounds): THREE.BufferGeometry {
  const y = b.seaLevel;
  const positions = [b.minX, y, b.minZ, b.maxX, y, b.minZ, b.maxX, y, b.maxZ, b.minX, y, b.maxZ];
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.Float32BufferAttribute(positions, 3));
  geometry.setIndex([0, 2, 1, 0, 3, 2]);
  geometry.computeVertexNormals();
  return geometry;
}

/** Four vertical quads from sea level down to the bottom, around the box's edges. */
export function seaWallsGeometry(b: SeaBounds): THREE.BufferGeometry {
  const corners: [number, number][] = [
    [b.minX, b.minZ],
    [b.maxX, b.minZ],
    [b.maxX, b.maxZ],
    [b.minX, b.maxZ],
  ];
  const positions: number[] = [];
  const index: number[] = [];
  for (let i = 0; i < 4; i++) {
    const [x0, z0] = corners[i];
    const [x1, z1] = corners[(i + 1) % 4];
    const base = positions.length / 3;
    positions.push(x0, b.seaLevel, z0, x1, b.seaLevel, z1, x1, b.bottomElevation, z1, x0, b.bottomElevation, z0);
    index.push(base, base + 1, base + 2, base, base + 2, base + 3);
  }
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.Float32BufferAttribute(positions, 3));
  geometry.setIndex(index);
  geometry.computeVertexNormals();
  return geometry;
}
