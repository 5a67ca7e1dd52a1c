import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { cloneForGhost } from './ghostClone';
import { ghostBodyMaterial, ghostDepthMaterial, ghostTints } from './ghostMaterials';

function model() {
  const root = new THREE.Group();
  const box = new THREE.BoxGeometry();
  const plain = new THREE.Mesh(box, new THREE.MeshStandardMaterial());
  plain.name = 'plain';
  plain.castShadow = true;
  const skinned = new THREE.SkinnedMesh(box, new THREE.MeshStandardMaterial());
  skinned.name = 'skinned';
  const instanced = new THREE.InstancedMesh(box, new THREE.MeshStandardMaterial(), 2);
  instanced.name = 'instanced';
  const morphGeometry = box.clone();
  morphGeometry.morphAttributes.position = [box.getAttribute('position').clone()];
  const morphed = new THREE.Mesh(morphGeometry, new THREE.MeshStandardMaterial());
  morphed.name = 'morphed';
  const line = new THREE.Line(new THREE.BufferGeometry(), new THREE.LineBasicMaterial());
  root.add(plain, skinned, instanced, morphed, line, new THREE.PointLight());
  return root;
}

describe('cloneForGhost', () => {
  it('dresses every mesh as the ghost, gives a depth twin only to plain meshes, hides lines and drops lights', () => {
    const body = ghostBodyMaterial('#ff8800', false);
    const depth = ghostDepthMaterial();
    const source = model();
    const ghost = cloneForGhost(source, body, depth);
    const byName = (n: string) => ghost.getObjectByName(n) as THREE.Mesh;
    for (const name of ['plain', 'skinned', 'instanced', 'morphed']) {
      expect(byName(name).material, name).toBe(body);
      expect(byName(name).renderOrder, name).toBe(21);
    }
    expect(byName('plain').children.map((c) => [(c as THREE.Mesh).material, c.renderOrder])).toEqual([[depth, 20]]);
    expect(['skinned', 'instanced', 'morphed'].map((n) => byName(n).children.length)).toEqual([0, 0, 0]);
    expect(byName('plain').castShadow).toBe(false);
    expect(ghost.children.some((c) => (c as THREE.Light).isLight)).toBe(false);
    expect(ghost.children.find((c) => (c as THREE.Line).isLine)!.visible).toBe(false);
    // The model the cache holds stays untouched.
    expect((source.getObjectByName('plain') as THREE.Mesh).material).not.toBe(body);
  });
});

describe('ghostTints', () => {
  it('mixes 45 % and 85 % of the way from the ink to the ghost colour in sRGB values', () => {
    const { body, rim } = ghostTints('#000000', false);
    expect(body.getHexString(THREE.SRGBColorSpace)).toBe('8c8c8c');
    expect(rim.getHexString(THREE.SRGBColorSpace)).toBe('262626');
    expect(ghostTints('#ffffff', true).body.getHexString(THREE.SRGBColorSpace)).toBe('7c7c7e');
  });
});
