import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { LabelBatch, type PlacedLabel } from './labelBatch';
import type { Baked } from './labelPainter';

function bake(width: number, height: number): Baked {
  const texture = new THREE.Texture({ width, height });
  return { texture, largeur: width, hauteur: height, dispose: () => texture.dispose() };
}

const label = (key: string, x: number, width = 60): PlacedLabel => ({ key, bake: bake(width, 22), position: new THREE.Vector3(x, 2, 3), largeur: width, hauteur: 22 });

const ATTRIBUTES = ['centre', 'size', 'uvRect'] as const;
const versions = (b: LabelBatch) => ATTRIBUTES.map((name) => (b.mesh.geometry.getAttribute(name) as THREE.InstancedBufferAttribute).version);

describe('LabelBatch', () => {
  it('uploads only the attributes whose values changed since the last draw', () => {
    const b = new LabelBatch();
    const a = label('a', 1);
    const c = label('c', 5, 80);
    b.draw([a, c], 0.001);
    const steps: [string, () => PlacedLabel[], boolean[]][] = [
      ['the same labels where they were', () => [a, c], [false, false, false]],
      ['a label moved', () => (a.position.x = 1.5, [a, c]), [true, false, false]],
      ['a move below the buffer’s precision', () => (a.position.x += 1e-12, [a, c]), [false, false, false]],
      ['the two swapped', () => [c, a], [true, true, true]],
      ['one fewer', () => [c], [false, true, true]],
      ['a new label in its place', () => [label('d', 5, 40)], [false, true, true]],
    ];
    for (const [name, labels, uploaded] of steps) {
      const before = versions(b);
      const shown = labels();
      b.draw(shown, 0.001);
      expect(versions(b).map((v, i) => v !== before[i]), name).toEqual(uploaded);
      const centres = b.mesh.geometry.getAttribute('centre').array;
      expect(Array.from(centres.slice(0, shown.length * 3)), name).toEqual(shown.flatMap((l) => [Math.fround(l.position.x), 2, 3]));
      expect(b.mesh.geometry.instanceCount, name).toBe(shown.length);
    }
    b.dispose();
  });

  it('writes every attribute into buffers grown for more labels', () => {
    const b = new LabelBatch();
    b.draw([label('a', 1)], 0.001);
    const many = Array.from({ length: 40 }, (_, i) => label(`k${i}`, i));
    b.draw(many, 0.001);
    const g = b.mesh.geometry;
    expect(Array.from(g.getAttribute('size').array.slice(78, 80))).toEqual([60, 22]);
    expect(g.getAttribute('centre').array[39 * 3]).toBe(39);
    expect(g.getAttribute('uvRect').array[39 * 4 + 2]).toBeGreaterThan(0);
    b.dispose();
  });
});
