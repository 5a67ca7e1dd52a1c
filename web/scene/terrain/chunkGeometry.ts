import * as THREE from 'three';
import type { TerrainChunk, TerrainLod } from '../../terrain';

/** Area-weighted vertex normals in one pass over the triangles. */
export function vertexNormals(positions: Float32Array, indices: Uint32Array): Float32Array {
  const normals = new Float32Array(positions.length);
  for (let t = 0; t < indices.length; t += 3) {
    const a = indices[t] * 3;
    const b = indices[t + 1] * 3;
    const c = indices[t + 2] * 3;
    const e1x = positions[b] - positions[a];
    const e1y = positions[b + 1] - positions[a + 1];
    const e1z = positions[b + 2] - positions[a + 2];
    const e2x = positions[c] - positions[a];
    const e2y = positions[c + 1] - positions[a + 1];
    const e2z = positions[c + 2] - positions[a + 2];
    const nx = e1y * e2z - e1z * e2y;
    const ny = e1z * e2x - e1x * e2z;
    const nz = e1x * e2y - e1y * e2x;
    normals[a] += nx;
    normals[a + 1] += ny;
    normals[a + 2] += nz;
    normals[b] += nx;
    normals[b + 1] += ny;
    normals[b + 2] += nz;
    normals[c] += nx;
    normals[c + 1] += ny;
    normals[c + 2] += nz;
  }
  for (let i = 0; i < normals.length; i += 3) {
    const len = Math.sqrt(normals[i] * normals[i] + normals[i + 1] * normals[i + 1] + normals[i + 2] * normals[i + 2]);
    if (len > 0) {
      normals[i] /= len;
      normals[i + 1] /= len;
      normals[i + 2] /= len;
    } else normals[i + 1] = 1;
  }
  return normals;
}

/** The box of packed x, y, z positions in one pass over the array (three's reads them one attribute call at a time). */
export function positionsBox(positions: Float32Array): THREE.Box3 {
  let minX = Infinity;
  let minY = Infinity;
  let minZ = Infinity;
  let maxX = -Infinity;
  let maxY = -Infinity;
  let maxZ = -Infinity;
  for (let i = 0; i < positions.length; i += 3) {
    const x = positions[i];
    const y = positions[i + 1];
    const z = positions[i + 2];
    if (x < minX) minX = x;
    if (x > maxX) maxX = x;
    if (y < minY) minY = y;
    if (y > maxY) maxY = y;
    if (z < minZ) minZ = z;
    if (z > maxZ) maxZ = z;
  }
  return new THREE.Box3(new THREE.Vector3(minX, minY, minZ), new THREE.Vector3(maxX, maxY, maxZ));
}

/**
 * A chunk level as a geometry over the level's own arrays (no copies), in true heights.
 * Sight geometries skip the normals: they are only ever ray-tested.
 */
export function chunkGeometry(chunk: TerrainChunk, lod: TerrainLod, options: { normals?: boolean } = {}): THREE.BufferGeometry {
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(lod.positions, 3));
  geometry.setAttribute('elevation', new THREE.BufferAttribute(lod.elevations, 1));
  geometry.setAttribute('edgeFade', new THREE.BufferAttribute(lod.edgeFade, 1));
  geometry.setIndex(new THREE.BufferAttribute(lod.indices, 1));
  if (options.normals !== false) geometry.setAttribute('normal', new THREE.BufferAttribute(vertexNormals(lod.positions, lod.indices), 3));
  geometry.boundingBox = positionsBox(lod.positions);
  const [cx, cy, cz] = chunk.center;
  geometry.boundingSphere = new THREE.Sphere(new THREE.Vector3(cx, cy, cz), chunk.boundingRadius);
  return geometry;
}
