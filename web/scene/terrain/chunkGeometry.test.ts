import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { chunkGeometry, positionsBox } from './chunkGeometry';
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

// Half-metre noise on a swell, so every level keeps triangles of many slopes.
const noisy = formulaTerrain(130, 130, (x, z) => -900 + 60 * Math.sin(x / 97 + z / 61) + 0.5 * Math.sin(x * 12.9898 + z * 78.233) * Math.cos(x * 3.7));

describe('the normals of a level', () => {
  const cases = noisy.chunks.flatMap((chunk, c) => chunk.lods.map((lod, l): [string, (typeof noisy.chunks)[number], typeof lod] => [`chunk ${c} level ${l}`, chunk, lod]));
  // Where no triangle reaches a vertex three leaves a zero normal; ours points up.
  it.each(cases)('%s: as three computes them on the ground', (_, chunk, lod) => {
    const ours = chunkGeometry(chunk, lod).getAttribute('normal').array;
    const stock = new THREE.BufferGeometry()
      .setAttribute('position', new THREE.BufferAttribute(lod.positions, 3))
      .setIndex(new THREE.BufferAttribute(lod.indices, 1));
    stock.computeVertexNormals();
    const theirs = stock.getAttribute('normal').array;
    let worst = 0;
    for (let v = 0; v < lod.baseVertexCount; v++) {
      const up = theirs[3 * v] === 0 && theirs[3 * v + 1] === 0 && theirs[3 * v + 2] === 0 ? 1 : 0;
      for (let k = 0; k < 3; k++) worst = Math.max(worst, Math.abs(ours[3 * v + k] - (k === 1 ? theirs[3 * v + k] + up : theirs[3 * v + k])));
    }
    expect(worst).toBeLessThan(1e-5);
    expect(lod.baseVertexCount).toBeGreaterThan(0);
  });

  it('leaves sight geometries without normals', () => {
    const chunk = noisy.chunks[0];
    expect(chunkGeometry(chunk, chunk.lods[1], { normals: false }).getAttribute('normal')).toBeUndefined();
  });
});
