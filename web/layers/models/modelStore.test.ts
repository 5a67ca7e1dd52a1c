// @vitest-environment node
import { readFileSync, writeFileSync, mkdirSync } from 'node:fs';
import { dirname } from 'node:path';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { createProject, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import { MODEL_PATH_OUTSIDE, modelFormatFromName, readModelFile, storeModelFile } from './modelFiles';
import {
  boundsOfRow,
  createModelAsset,
  createModelInstance,
  deleteModelInstance,
  duplicateModelInstance,
  insertModelInstance,
  listModelAssets,
  listModelInstances,
  saveModelInstance,
} from './modelService';
import type { ModelInstance } from './types';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const BYTES = new Uint8Array([0x67, 0x6c, 0x54, 0x46, 1, 2, 3]);
const bounds = { min: { x: -1, y: -2, z: -3 }, max: { x: 1, y: 2, z: 3 } };

async function newAsset(projectId: string, name = 'manifold') {
  const id = newId();
  const stored = await storeModelFile(projectId, id, { name: `${name}.GLB`, bytes: BYTES });
  return createModelAsset({
    id, projectId, name, originalFilename: `${name}.GLB`, format: stored.format, projectPath: stored.projectPath,
    fileSizeBytes: BYTES.length, bounds, triangleCount: 12,
  });
}

const placed = (projectId: string, modelAssetId: string) => ({
  projectId, modelAssetId, latitude: 43.1, longitude: 5.2, elevation: -30, terrainElevation: -30, sourceLayerId: 'terrain-1',
});

describe('model formats', () => {
  it.each([
    ['wreck.glb', 'glb'],
    ['Wreck.GLTF', 'gltf'],
    ['a.b.Obj', 'obj'],
    ['cloud.PLY', 'ply'],
    ['model.stl', null],
    ['glb', null],
    ['archive.glb.zip', null],
  ])('%s reads as %s', (name, format) => {
    expect(modelFormatFromName(name)).toBe(format);
  });

  it('refuses to store a file of another format, naming it', async () => {
    await expect(storeModelFile('p', 'a', { name: 'part.stl', bytes: BYTES })).rejects.toThrow(
      'Unsupported model format: "part.stl". Expected .glb, .gltf, .obj, or .ply.',
    );
  });

  it.each([
    ['one null column', { bounds_min_y: null }, null],
    ['all six', {}, bounds],
  ])('bounds with %s', (_, change, expected) => {
    const row = { bounds_min_x: -1, bounds_min_y: -2, bounds_min_z: -3, bounds_max_x: 1, bounds_max_y: 2, bounds_max_z: 3, ...change };
    expect(boundsOfRow(row)).toEqual(expected);
  });
});

describe('model assets and instances', () => {
  it('stores the file under a fresh name in the asset folder and lists assets oldest first', async () => {
    const project = await createProject('Models', '');
    const first = await newAsset(project.id, 'first');
    await new Promise((r) => setTimeout(r, 3));
    const second = await newAsset(project.id, 'second');
    expect(first.projectPath).toMatch(new RegExp(`^projects/${project.id}/models/${first.id}/[0-9a-f-]{36}\\.glb$`));
    expect(new Uint8Array(readFileSync(nodeHost.appDataPath(first.projectPath)))).toEqual(BYTES);
    expect(await readModelFile(first.projectPath, project.id)).toEqual(BYTES);
    expect((await listModelAssets(project.id)).map((a) => [a.name, a.format, a.bounds, a.triangleCount])).toEqual([
      ['first', 'glb', bounds, 12],
      ['second', 'glb', bounds, 12],
    ]);
    expect(second.projectPath).not.toBe(first.projectPath);
  });

  it('names new instances from the current count, duplicates beside the original, and saves edits', async () => {
    const project = await createProject('Naming', '');
    const asset = await newAsset(project.id);
    const names: string[] = [];
    for (let i = 0; i < 3; i++) names.push((await createModelInstance(placed(project.id, asset.id))).name);
    expect(names).toEqual(['Model 001', 'Model 002', 'Model 003']);
    expect((await createModelInstance(placed(project.id, asset.id))).name).toBe('Model 004');
    const listed = await listModelInstances(project.id);
    await deleteModelInstance(listed[3].id);
    await deleteModelInstance(listed[1].id);
    // The count, not the names in use: "Model 003" comes again.
    expect((await createModelInstance(placed(project.id, asset.id))).name).toBe('Model 003');
    expect((await createModelInstance({ ...placed(project.id, asset.id), name: 'Riser base' })).name).toBe('Riser base');

    const original = listed[0];
    expect(original).toMatchObject({ verticalMode: 'terrain', verticalOffset: 0, headingDeg: 0, pitchDeg: 0, rollDeg: 0, displayScale: 1, visible: true });
    const turned: ModelInstance = { ...original, verticalMode: 'offset', verticalOffset: 2, elevation: -28, headingDeg: 90, displayScale: 0.001, visible: false };
    await saveModelInstance(turned);
    const copy = await duplicateModelInstance(turned);
    expect(copy).toMatchObject({
      name: 'Model 001 copy', modelAssetId: asset.id, projectId: project.id, sourceLayerId: 'terrain-1',
      latitude: 43.1, elevation: -28, terrainElevation: -30,
      verticalMode: 'terrain', verticalOffset: 0, headingDeg: 0, displayScale: 1, visible: true,
    });
    expect(copy.longitude).toBeCloseTo(5.2 + 0.00005, 12);
    expect(copy.id).not.toBe(original.id);
    const after = (await listModelInstances(project.id)).find((i) => i.id === original.id)!;
    expect(after).toMatchObject({ verticalMode: 'offset', verticalOffset: 2, elevation: -28, headingDeg: 90, displayScale: 0.001, visible: false });
  });

  it('inserts an instance exactly as given, its times included', async () => {
    const project = await createProject('Bundle', '');
    const asset = await newAsset(project.id);
    const made = await createModelInstance(placed(project.id, asset.id));
    const given: ModelInstance = { ...made, id: newId(), name: 'From elsewhere', createdAt: '2020-01-02T03:04:05.000Z', updatedAt: '2021-06-07T08:09:10.000Z' };
    expect(await insertModelInstance(given)).toEqual(given);
    expect((await listModelInstances(project.id)).find((i) => i.id === given.id)).toEqual(given);
  });

  it.each([
    ["the asset's own folder", (p: string) => `projects/${p}/models/A/x.glb`, true],
    ['a ".." segment', (p: string) => `projects/${p}/models/../../other/models/A/x.glb`, false],
    ['a "." segment', (p: string) => `projects/${p}/./models/A/x.glb`, false],
    ['an empty segment', (p: string) => `projects/${p}/models//x.glb`, false],
    ['an absolute path', () => '/etc/passwd', false],
    ['a backslash', (p: string) => `projects/${p}/models\\..\\..\\x.glb`, false],
    ["another project's folder", () => 'projects/someone-else/models/A/x.glb', false],
  ])('reads a stored path through %s: %s', async (_, pathOf, allowed) => {
    const projectId = 'confined';
    const projectPath = pathOf(projectId);
    if (allowed) {
      const full = nodeHost.appDataPath(projectPath);
      mkdirSync(dirname(full), { recursive: true });
      writeFileSync(full, BYTES);
      expect(await readModelFile(projectPath, projectId)).toEqual(BYTES);
    } else {
      await expect(readModelFile(projectPath, projectId)).rejects.toThrow(MODEL_PATH_OUTSIDE);
    }
  });
});
