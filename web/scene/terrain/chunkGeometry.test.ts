import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { positionsBox } from './chunkGeometry';
import { formulaTerrain } from './testing/formulaTerrain';

const ridge = formulaTerrain(65, 65, (x, z) => -300 + 30 * Math.sin(x / 41) - 0.1 * z);

describe('the box of a level', () => {
  const cases: [string, Float32Array][] = [
    ...ridge.chunks[0].lods.map((lod, i): [string, Float32Array] => [`level ${i}`, lod.positions]),
    ['one point', new Float32Array([3, -4, 5])],
    ['no point', new Float32Array(0)],
  ];
  it.each(cases)('%s: as three computes it', (_, positions) => {
    const g = new THREE.BufferGeometry().setAttribute('position', new THREE.BufferAttribute(positions, 3));
    g.computeBoundingBox();
    const box = positionsBox(positions);
    expect(box.isEmpty()).toBe(g.boundingBox!.isEmpty());
    if (!box.isEmpty()) expect(box.equals(g.boundingBox!)).toBe(true);
  });
});
