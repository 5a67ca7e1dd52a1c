import { describe, expect, it } from 'vitest';
import * as THREE from 'three';
import { oneObjectPerProgram } from './warmUpObjects';

function geometry(attributes: Record<string, number> = {}): THREE.BufferGeometry {
  const g = new THREE.BufferGeometry();
  g.setAttribute('position', new THREE.BufferAttribute(new Float32Array(9), 3));
  g.setAttribute('normal', new THREE.BufferAttribute(new Float32Array(9), 3));
  for (const [name, size] of Object.entries(attributes)) g.setAttribute(name, new THREE.BufferAttribute(new Float32Array(3 * size), size));
  return g;
}

function visited(root: THREE.Object3D): THREE.Object3D[] {
  const out: THREE.Object3D[] = [];
  oneObjectPerProgram(root).traverse((o) => out.push(o));
  return out;
}

describe('oneObjectPerProgram', () => {
  const shared = new THREE.MeshStandardMaterial();
  const cases: { name: string; second: () => THREE.Object3D; kept: number }[] = [
    { name: 'another geometry of the same shape', second: () => new THREE.Mesh(geometry(), shared), kept: 1 },
    { name: 'another material', second: () => new THREE.Mesh(geometry(), new THREE.MeshStandardMaterial()), kept: 2 },
    { name: 'a tangent attribute', second: () => new THREE.Mesh(geometry({ tangent: 4 }), shared), kept: 2 },
    { name: 'colours with alpha', second: () => new THREE.Mesh(geometry({ color: 4 }), shared), kept: 2 },
    { name: 'texture coordinates', second: () => new THREE.Mesh(geometry({ uv: 2 }), shared), kept: 2 },
    {
      name: 'morph targets',
      second: () => {
        const g = geometry();
        g.morphAttributes.position = [new THREE.BufferAttribute(new Float32Array(9), 3)];
        return new THREE.Mesh(g, shared);
      },
      kept: 2,
    },
    { name: 'points', second: () => new THREE.Points(geometry(), shared), kept: 2 },
    { name: 'an instanced mesh', second: () => new THREE.InstancedMesh(geometry(), shared, 2), kept: 2 },
  ];

  it.each(cases)('keeps one object a program: $name', ({ second, kept }) => {
    const scene = new THREE.Scene();
    const first = new THREE.Mesh(geometry(), shared);
    scene.add(first, second());
    const objects = visited(scene);
    expect(objects).toHaveLength(kept);
    expect(objects[0]).toBe(first);
  });

  it('tells instanced meshes with colours from those without', () => {
    const scene = new THREE.Scene();
    const coloured = new THREE.InstancedMesh(geometry(), shared, 2);
    coloured.setColorAt(0, new THREE.Color());
    scene.add(new THREE.InstancedMesh(geometry(), shared, 2), new THREE.InstancedMesh(geometry(), shared, 2), coloured);
    expect(visited(scene)).toHaveLength(2);
  });

  it('visits a thousand chunks under one material once, and every material of a group', () => {
    const scene = new THREE.Scene();
    const terrain = new THREE.Group();
    for (let i = 0; i < 1000; i++) terrain.add(new THREE.Mesh(geometry(), shared));
    const a = new THREE.MeshBasicMaterial();
    const b = new THREE.MeshBasicMaterial();
    const multi = new THREE.Mesh(geometry(), [a, b]);
    const sprite = new THREE.Sprite();
    scene.add(terrain, multi, sprite, new THREE.Mesh(geometry(), a));
    expect(visited(scene)).toEqual([terrain.children[0], multi, sprite]);
  });
});
