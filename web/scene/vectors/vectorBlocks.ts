import * as THREE from 'three';
import type { EnuProjector } from '../../geo';
import type { VectorLayerInput } from './types';

/**
 * Vertices per drawn block. One block is one draw call; blocks have their own bounding
 * spheres, so a hover tests only the few its ray comes near.
 */
export const BLOCK_VERTICES = 65_536;

export interface VectorBlock {
  object: THREE.LineSegments | THREE.Points;
  /** The feature of each segment (lines) or each dot (points). */
  features: Int32Array;
}

function place(projector: EnuProjector, exaggeration: number, p: { lon: number; lat: number; elevation: number }, out: Float32Array, at: number) {
  const [x, , z] = projector.toSceneLocal(p.lon, p.lat, 0);
  // The elevation is already the seabed's scene height plus the lift.
  out[at] = x;
  out[at + 1] = p.elevation * exaggeration;
  out[at + 2] = z;
}

function blockGeometry(positions: Float32Array, length: number): THREE.BufferGeometry {
  const geometry = new THREE.BufferGeometry();
  geometry.setAttribute('position', new THREE.BufferAttribute(positions.slice(0, length * 3), 3));
  geometry.computeBoundingSphere();
  return geometry;
}

/** The dots of every part, one per point, in blocks. */
export function pointBlocks(input: VectorLayerInput, projector: EnuProjector, exaggeration: number, material: THREE.PointsMaterial): VectorBlock[] {
  const blocks: VectorBlock[] = [];
  const positions = new Float32Array(BLOCK_VERTICES * 3);
  const features = new Int32Array(BLOCK_VERTICES);
  let n = 0;
  const flush = () => {
    if (n === 0) return;
    blocks.push({ object: new THREE.Points(blockGeometry(positions, n), material), features: features.slice(0, n) });
    n = 0;
  };
  for (const part of input.parts) {
    for (const p of part.points) {
      place(projector, exaggeration, p, positions, n * 3);
      features[n++] = part.featureIndex;
      if (n === BLOCK_VERTICES) flush();
    }
  }
  flush();
  return blocks;
}

/** Every line of the layer as segments, a polygon's rings closed, in blocks. */
export function lineBlocks(input: VectorLayerInput, projector: EnuProjector, exaggeration: number, material: THREE.LineBasicMaterial): VectorBlock[] {
  const closeRings = input.geometryType === 'polygon';
  const blocks: VectorBlock[] = [];
  const positions = new Float32Array(BLOCK_VERTICES * 3);
  const features = new Int32Array(BLOCK_VERTICES / 2);
  const a = new Float32Array(3);
  const b = new Float32Array(3);
  let vertices = 0;
  const flush = () => {
    if (vertices === 0) return;
    blocks.push({ object: new THREE.LineSegments(blockGeometry(positions, vertices), material), features: features.slice(0, vertices / 2) });
    vertices = 0;
  };
  const segment = (from: Float32Array, to: Float32Array, featureIndex: number) => {
    positions.set(from, vertices * 3);
    positions.set(to, vertices * 3 + 3);
    features[vertices / 2] = featureIndex;
    vertices += 2;
    if (vertices === BLOCK_VERTICES) flush();
  };
  for (const part of input.parts) {
    const points = part.points;
    if (points.length < 2) continue;
    place(projector, exaggeration, points[0], a, 0);
    const first = a.slice();
    for (let i = 1; i < points.length; i++) {
      place(projector, exaggeration, points[i], b, 0);
      segment(a, b, part.featureIndex);
      a.set(b);
    }
    const last = points[points.length - 1];
    const open = last.lon !== points[0].lon || last.lat !== points[0].lat;
    if (closeRings && open && points.length > 2) segment(a, first, part.featureIndex);
  }
  flush();
  return blocks;
}
