import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { mergeColourVariants } from './colourMerge';

/** A plain part as the model cache bakes it: no groups, one material. */
function part(colour: number, options: Partial<THREE.MeshStandardMaterialParameters> = {}, x = 0): THREE.Mesh {
  const geometry = new THREE.BoxGeometry(1, 1, 1);
  geometry.clearGroups();
  const mesh = new THREE.Mesh(geometry, new THREE.MeshStandardMaterial({ color: colour, roughness: 0.6, metalness: 0.2, ...options }));
  mesh.position.x = x;
  return mesh;
}

describe('mergeColourVariants', () => {
  it('joins parts that differ only in colour into one mesh coloured per vertex, each part in its place', () => {
    const a = part(0xff0000);
    const b = part(0x0000ff, {}, 5);
    const merged = mergeColourVariants([a, b])!;
    const material = merged.material as THREE.MeshStandardMaterial;
    expect([material.vertexColors, material.color.getHex(), material.roughness, material.metalness]).toEqual([true, 0xffffff, 0.6, 0.2]);
    const g = merged.geometry;
    const n = a.geometry.attributes.position.count;
    expect(g.attributes.position.count).toBe(2 * n);
    const colour = (i: number) => new THREE.Color().fromBufferAttribute(g.attributes.color as THREE.BufferAttribute, i);
    // The drawn colour is white × the vertex's: the part's own material colour.
    expect([colour(0).equals((a.material as THREE.MeshStandardMaterial).color), colour(n).equals((b.material as THREE.MeshStandardMaterial).color)]).toEqual([true, true]);
    g.computeBoundingBox();
    expect([g.boundingBox!.min.x, g.boundingBox!.max.x]).toEqual([-0.5, 5.5]);
    expect(a.geometry.attributes.color).toBeUndefined();
  });

  it.each([
    ['a single part', () => [part(0xff0000)]],
    ['another roughness', () => [part(0xff0000), part(0x00ff00, { roughness: 0.1 })]],
    ['a texture', () => [part(0xff0000, { map: new THREE.Texture() }), part(0x00ff00)]],
    ['transparency', () => [part(0xff0000, { transparent: true, opacity: 0.5 }), part(0x00ff00)]],
    [
      'a mirrored part',
      () => {
        const mirrored = part(0x00ff00);
        mirrored.scale.x = -1;
        return [part(0xff0000), mirrored];
      },
    ],
    ['geometry groups', () => [new THREE.Mesh(new THREE.BoxGeometry(), new THREE.MeshStandardMaterial()), part(0x00ff00)]],
  ])('keeps the parts apart with %s', (_name, make) => {
    expect(mergeColourVariants(make())).toBeNull();
  });
});
