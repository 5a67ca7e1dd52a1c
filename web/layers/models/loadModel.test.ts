import { readFileSync } from 'node:fs';
import path from 'node:path';
import * as THREE from 'three';
import { describe, expect, it } from 'vitest';
import { loadModel, PLY_POINT_SIZE, type ModelFormat } from './loadModel';

const fixture = (name: string) => new Uint8Array(readFileSync(path.resolve(__dirname, '../../../tests/fixtures/models', name)));
const BOX = { min: [-1, 2, -2], max: [1, 3, 2] };

function expectBox(bounds: THREE.Box3, tolerance = 1e-6): void {
  for (const [got, want] of [[bounds.min, BOX.min], [bounds.max, BOX.max]] as const) {
    got.toArray().forEach((v, i) => expect(Math.abs(v - want[i])).toBeLessThanOrEqual(tolerance));
  }
}

describe('loadModel', () => {
  it.each([
    ['box.glb', 'glb', 12],
    ['box-meshopt.glb', 'glb', 12],
    ['box.glb', 'gltf', 12],
    ['box.obj', 'obj', 12],
    ['box.ply', 'ply', 12],
    ['cloud.ply', 'ply', 0],
  ] as const)('reads %s as %s with its bounds and %i triangles', async (file, format, triangles) => {
    const model = await loadModel(fixture(file), format as ModelFormat);
    expect(model.triangleCount).toBe(triangles);
    expectBox(model.bounds, file.includes('meshopt') ? 1e-3 : 1e-6);
  });

  it('draws a faced PLY as a double-sided lit mesh with its colours and normals, and a faceless one as points', async () => {
    const mesh = (await loadModel(fixture('box.ply'), 'ply')).scene.children[0] as THREE.Mesh;
    expect(mesh.isMesh).toBe(true);
    const material = mesh.material as THREE.MeshStandardMaterial;
    expect([material.type, material.side, material.vertexColors]).toEqual(['MeshStandardMaterial', THREE.DoubleSide, true]);
    expect(mesh.geometry.hasAttribute('normal')).toBe(true);

    const cloud = (await loadModel(fixture('cloud.ply'), 'ply')).scene.children[0] as THREE.Points;
    expect(cloud.isPoints).toBe(true);
    const dots = cloud.material as THREE.PointsMaterial;
    expect([dots.size, dots.sizeAttenuation, dots.vertexColors]).toEqual([PLY_POINT_SIZE, true, true]);
  });

  it.each([
    ['empty.glb', 'glb', 'Wreck.glb contains no visible geometry.'],
    ['nan.glb', 'glb', 'Wreck.glb has invalid geometry (NaN or infinite vertex positions).'],
    ['outside.gltf', 'gltf', 'Wreck.glb needs the outside file "http://127.0.0.1:9/box.bin": GLB and glTF must be self-contained.'],
  ] as const)('refuses %s: %s', async (file, format, message) => {
    await expect(loadModel(fixture(file), format, 'Wreck.glb')).rejects.toThrow(message);
  });

  it('names the model "This model" when no label is given', async () => {
    await expect(loadModel(fixture('empty.glb'), 'glb')).rejects.toThrow('This model contains no visible geometry.');
  });
});
