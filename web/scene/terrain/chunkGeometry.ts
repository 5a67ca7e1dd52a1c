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
  geometry.computeBoundingBox();
  const [cx, cy, cz] = chunk.center;
  geometry.boundingSphere = new THREE.Sphere(new THREE.Vector3(cx, cy, cz), chunk.boundingRadius);
  return geometry;
}
