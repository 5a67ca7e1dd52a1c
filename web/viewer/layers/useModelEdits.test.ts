import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { existsSync, readdirSync } from 'node:fs';
import { useState } from 'react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import { createEnuProjector } from '../../geo';
import { listModelAssets, listModelInstances, type LoadedModel, type ModelAsset, type ModelInstance } from '../../layers';
import { INITIAL_TOOLS, type ToolState } from '../tools/toolState';
import { recordingScene, testMesh } from '../testScene';
import { useModelEdits } from './useModelEdits';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

const stand = vi.hoisted(() => ({
  insert: null as null | Error,
  place: null as null | Error,
  save: null as null | Error,
  remove: null as null | Error,
}));
vi.mock('../../layers', async (original) => {
  const real = await original<typeof import('../../layers')>();
  return {
    ...real,
    createModelAsset: (f: Parameters<typeof real.createModelAsset>[0]) => (stand.insert ? Promise.reject(stand.insert) : real.createModelAsset(f)),
    createModelInstance: (f: Parameters<typeof real.createModelInstance>[0]) =>
      stand.place ? Promise.reject(stand.place) : real.createModelInstance(f),
    saveModelInstance: (i: ModelInstance) => (stand.save ? Promise.reject(stand.save) : real.saveModelInstance(i)),
    deleteModelInstance: (id: string) => (stand.remove ? Promise.reject(stand.remove) : real.deleteModelInstance(id)),
  };
});

afterAll(() => nodeHost.reset());
beforeEach(() => Object.assign(stand, { insert: null, place: null, save: null, remove: null }));
afterEach(cleanup);

const ORIGIN = { lon: 5, lat: 43, elevation: 0 };
// The test grid, a metre square: -40 m + 10 m per metre east + 20 m per metre north, seabed only inside it.
const terrain = { id: 't1', origin: ORIGIN, mesh: { heightGrid: testMesh.heightGrid } };
const projector = createEnuProjector(ORIGIN);
const geo = (east: number, north: number) => projector.toGeodetic(east, north, 0);
const model = { scene: {}, bounds: { min: { x: -1, y: 0, z: -2 }, max: { x: 1, y: 3, z: 2 } }, triangleCount: 12 } as unknown as LoadedModel;
const FOCUS = { x: 0.5, y: 0, z: -0.5 };
const glb = (name = 'Manifold B.glb') => ({ name, bytes: Uint8Array.of(103, 108, 84, 70) });

async function viewer(options: { terrains?: (typeof terrain)[]; focus?: { x: number; y: number; z: number } | null } = {}) {
  const project = await createProject(`Models ${newId()}`, '');
  const recorded = recordingScene({ getCameraFocusPoint: () => options.focus ?? null });
  let tools: ToolState = INITIAL_TOOLS;
  let terrains = options.terrains ?? [terrain];
  const calls: unknown[][] = [];
  const note = (name: string) => (...args: unknown[]) => void calls.push([name, ...args]);
  const notices: string[] = [];
  let asked: { titre: string; faire: () => void } | null = null;
  const hook = renderHook(() => {
    const [assets, setModelAssets] = useState<readonly ModelAsset[]>([]);
    const [instances, setModelInstances] = useState<readonly ModelInstance[]>([]);
    const [selected, setSelected] = useState<string | null>(null);
    const edits = useModelEdits({
      projectId: project.id,
      scene: recorded.scene,
      terrains,
      modelInstances: instances,
      setModelAssets,
      setModelInstances,
      tools,
      actions: { armModel: note('armModel'), chooseHandles: note('handles'), cancelAll: note('cancelAll') },
      sel: {
        choisir: (s) => {
          calls.push(['choisir', s]);
          setSelected(s.id ?? null);
        },
        select: (_kind, id) => {
          calls.push(['select', id]);
          setSelected(id);
        },
        ouvrir: note('ouvrir'),
      },
      selectedModelId: selected,
      compter: (p) => {
        calls.push(['compter']);
        return p;
      },
      afficher: (t) => notices.push(t),
      confirm: (titre, _m, _l, faire) => (asked = { titre, faire }),
      closeImport: note('closeImport'),
    });
    return { edits, assets, instances, selected };
  });
  const handler = (name: string) => recorded.calls.filter((c) => c.name === name).at(-1)!.args[0] as (...a: unknown[]) => void;
  return {
    project, hook, calls, notices, recorded, handler,
    asked: () => asked,
    setHandles: (handles: ToolState['handles']) => {
      tools = { ...tools, handles };
      hook.rerender();
    },
    arm: (asset: { id: string; name: string }) => {
      tools = { ...tools, modelTool: 'place', modelToPlace: asset };
      hook.rerender();
    },
    current: () => hook.result.current,
    setTerrains: (list: (typeof terrain)[]) => {
      terrains = list;
      hook.rerender();
    },
    folder: (assetId: string) => nodeHost.appDataPath(`projects/${project.id}/models/${assetId}`),
  };
}

describe('the viewer\'s models', { timeout: 15_000 }, () => {
  it('places an imported model at the camera\'s focus on the seabed there, with the move handles, and counts the import', async () => {
    const v = await viewer({ focus: FOCUS });
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const [asset] = await listModelAssets(v.project.id);
    expect(asset).toMatchObject({ name: 'Manifold B', originalFilename: 'Manifold B.glb', format: 'glb', fileSizeBytes: 4, triangleCount: 12 });
    expect(asset.bounds).toEqual({ min: { x: -1, y: 0, z: -2 }, max: { x: 1, y: 3, z: 2 } });
    expect(existsSync(nodeHost.appDataPath(asset.projectPath))).toBe(true);
    const [placed] = v.current().instances;
    expect(await listModelInstances(v.project.id)).toEqual([placed]);
    expect(placed).toMatchObject({ name: 'Model 001', sourceLayerId: 't1', verticalMode: 'terrain', modelAssetId: asset.id });
    expect(placed.longitude).toBeCloseTo(geo(0.5, 0.5).lon, 9);
    expect(placed.latitude).toBeCloseTo(geo(0.5, 0.5).lat, 9);
    expect(placed.elevation).toBeCloseTo(-25, 3);
    expect(placed.terrainElevation).toBeCloseTo(-25, 3);
    expect(v.calls).toEqual([['compter'], ['choisir', { type: 'model', id: placed.id }], ['closeImport'], ['ouvrir', 'models'], ['handles', 'translate']]);
  });

  it('arms the place tool with the new model when there is no terrain to stand it on', async () => {
    const v = await viewer({ terrains: [], focus: { x: 0, y: 0, z: 0 } });
    await act(() => v.current().edits.importer(glb('rov.ply'), model) as Promise<void>);
    const [asset] = await listModelAssets(v.project.id);
    expect(v.calls).toEqual([['compter'], ['armModel', { id: asset.id, name: 'rov' }], ['closeImport'], ['ouvrir', 'models']]);
    expect(v.current().instances).toEqual([]);
  });

  it('removes the stored file when the asset row cannot be written, and passes the failure on', async () => {
    const v = await viewer({ focus: FOCUS });
    stand.insert = new Error('database is locked');
    await expect(act(() => v.current().edits.importer(glb(), model) as Promise<void>)).rejects.toThrow('database is locked');
    const models = nodeHost.appDataPath(`projects/${v.project.id}/models`);
    expect(existsSync(models) ? readdirSync(models) : []).toEqual([]);
    expect(await listModelAssets(v.project.id)).toEqual([]);
    expect(v.calls.map((c) => c[0])).toEqual(['compter']);
  });

  it('keeps a stored model whose placing failed and arms the place tool with it, so nothing is stored twice', async () => {
    const v = await viewer({ focus: FOCUS });
    stand.place = new Error('database is locked');
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const assets = await listModelAssets(v.project.id);
    expect(assets).toHaveLength(1);
    const [asset] = assets;
    expect(existsSync(nodeHost.appDataPath(asset.projectPath))).toBe(true);
    expect(v.current().assets).toEqual([asset]);
    expect(v.current().instances).toEqual([]);
    expect(await listModelInstances(v.project.id)).toEqual([]);
    expect(v.calls).toEqual([['compter'], ['armModel', { id: asset.id, name: 'Manifold B' }], ['closeImport'], ['ouvrir', 'models']]);
    expect(v.notices).toEqual(["Couldn't place the model · database is locked. Click the seabed to place it."]);

    // The store answers again: one click puts the same asset on the seabed.
    stand.place = null;
    v.calls.length = 0;
    v.arm({ id: asset.id, name: asset.name });
    await act(async () => v.handler('setOnTerrainClickForModel')({ source: 'primary', layerId: 't1', ...geoAt(0.25, 0.75) }));
    await waitFor(() => expect(v.current().instances).toHaveLength(1));
    expect(v.current().instances[0].modelAssetId).toBe(asset.id);
    expect(await listModelAssets(v.project.id)).toEqual([asset]);
    expect(readdirSync(nodeHost.appDataPath(`projects/${v.project.id}/models`))).toEqual([asset.id]);
  });

  it.each([
    ['on a terrain, the seabed sampled there', { source: 'primary', layerId: 't1', ...geoAt(0.25, 0.75) }, -22.5],
    ['on the surrounding seabed, the hit\'s own height', { source: 'gebco', layerId: 't1', ...geoAt(400, 400), hitElevation: -612.5 }, -612.5],
    ['off every grid, 0 and no seabed', { source: 'primary', layerId: 't1', ...geoAt(400, 400) }, null],
  ])('places the armed model with a click %s', async (_name, hit, seabed) => {
    const v = await viewer();
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const asset = (await listModelAssets(v.project.id))[0];
    v.calls.length = 0;
    v.arm({ id: asset.id, name: asset.name });
    await act(async () => v.handler('setOnTerrainClickForModel')(hit));
    await waitFor(() => expect(v.current().instances).toHaveLength(1));
    const made = v.current().instances.at(-1)!;
    expect(made.name).toBe('Model 001');
    expect(made.sourceLayerId).toBe('t1');
    if (seabed === null) expect([made.elevation, made.terrainElevation]).toEqual([0, null]);
    else {
      expect(made.elevation).toBeCloseTo(seabed, 3);
      expect(made.terrainElevation).toBeCloseTo(seabed, 3);
    }
    expect(v.calls).toEqual([['cancelAll'], ['choisir', { type: 'model', id: made.id }], ['handles', 'translate']]);
  });

  it('keeps a move on the seabed, switches a lift to an offset, and stores turns and scales as they come', async () => {
    const v = await viewer({ focus: FOCUS });
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const id = v.current().instances[0].id;
    const commit = v.handler('setOnModelTransformCommitted');
    // Sideways down the slope, released within 5 cm of the seabed: still on it.
    const east = geo(0.9, 0.1);
    await act(async () => commit(id, { kind: 'translate', lat: east.lat, lon: east.lon, trueElevation: -28.97 }));
    expect(v.current().instances[0]).toMatchObject({ verticalMode: 'terrain', verticalOffset: 0 });
    expect(v.current().instances[0].elevation).toBeCloseTo(-29, 3);
    await act(async () => commit(id, { kind: 'translate', lat: east.lat, lon: east.lon, trueElevation: -28 }));
    await act(async () => commit(id, { kind: 'rotate', headingDeg: 90, pitchDeg: 1, rollDeg: 2 }));
    await act(async () => commit(id, { kind: 'scale', displayScale: 0.001 }));
    await waitFor(async () => expect((await listModelInstances(v.project.id))[0].displayScale).toBe(0.001));
    const [stored] = await listModelInstances(v.project.id);
    expect(stored).toMatchObject({ verticalMode: 'offset', headingDeg: 90, pitchDeg: 1, rollDeg: 2, displayScale: 0.001 });
    expect(stored.verticalOffset).toBeCloseTo(1, 3);
    expect(stored.elevation).toBe(-28);
  });

  it('sets depth, offset and snap on the instance\'s own seabed, the offset falling back to the stored one', async () => {
    const v = await viewer({ focus: FOCUS });
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const id = v.current().instances[0].id;
    const get = () => v.current().instances[0];
    await act(async () => v.current().edits.depth(id, 12.5));
    expect(get()).toMatchObject({ verticalMode: 'absolute', elevation: -12.5 });
    expect(get().terrainElevation).toBeCloseTo(-25, 3);
    await act(async () => v.current().edits.offset(id, 2));
    expect(get()).toMatchObject({ verticalMode: 'offset', verticalOffset: 2 });
    expect(get().elevation).toBeCloseTo(-23, 3);
    await act(async () => v.current().edits.snap(id));
    expect(get().verticalMode).toBe('terrain');
    expect(get().elevation).toBeCloseTo(-25, 3);
    await waitFor(async () => expect(await listModelInstances(v.project.id)).toEqual([get()]));

    // Its terrain gone: the offset stands over the stored seabed, and a snap has nothing to go on.
    v.setTerrains([]);
    await act(async () => v.current().edits.offset(id, 3));
    expect(get()).toMatchObject({ verticalMode: 'offset', verticalOffset: 3 });
    expect(get().elevation).toBeCloseTo(-22, 3);
    const lifted = get();
    await act(async () => v.current().edits.snap(id));
    expect(get()).toBe(lifted);
  });

  it('duplicates beside the original and deletes after the question', async () => {
    const v = await viewer({ focus: FOCUS });
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const original = v.current().instances[0];
    v.calls.length = 0;
    await act(async () => v.current().edits.duplicate(original.id));
    await waitFor(() => expect(v.current().instances).toHaveLength(2));
    const copy = v.current().instances[1];
    expect(copy).toMatchObject({ name: 'Model 001 copy', latitude: original.latitude, sourceLayerId: 't1' });
    expect(copy.longitude - original.longitude).toBeCloseTo(0.00005, 12);
    expect(v.calls).toEqual([['choisir', { type: 'model', id: copy.id }], ['handles', 'translate']]);
    act(() => v.current().edits.askDelete(copy.id));
    expect(v.asked()?.titre).toBe('Delete "Model 001 copy"?');
    await act(async () => v.asked()!.faire());
    await waitFor(() => expect(v.current().instances).toHaveLength(1));
    expect(v.current().instances.map((i) => i.id)).toEqual([original.id]);
    expect(v.current().selected).toBe(null);
    expect((await listModelInstances(v.project.id)).map((i) => i.id)).toEqual([original.id]);
  });

  it('hands the selection and the handles to the selected model once its drawing is in the scene', async () => {
    const v = await viewer({ focus: FOCUS });
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const id = v.current().instances[0].id;
    v.setHandles('rotate');
    const after = v.recorded.calls.length;
    act(() => v.current().edits.afterDrawn('another'));
    act(() => v.current().edits.afterDrawn(id));
    expect(v.recorded.calls.slice(after)).toEqual([
      { name: 'setSelectedModel', args: [id] },
      { name: 'setModelTransformMode', args: ['rotate', id, 't1'] },
    ]);
  });

  it('says why a save or a deletion failed and takes the stored instance back', async () => {
    const v = await viewer({ focus: FOCUS });
    await act(() => v.current().edits.importer(glb(), model) as Promise<void>);
    const before = v.current().instances[0];
    stand.save = new Error('disk I/O error');
    await act(async () => v.current().edits.depth(before.id, 80));
    await waitFor(() => expect(v.notices).toHaveLength(1));
    expect(v.notices).toEqual(["Couldn't save · disk I/O error"]);
    await waitFor(() => expect(v.current().instances).toEqual([before]));
    // The site list's rename says what it was.
    await act(async () => v.current().edits.rename(before.id, 'Manifold B'));
    await waitFor(() => expect(v.notices).toHaveLength(2));
    expect(v.notices[1]).toBe("Couldn't rename · disk I/O error");
    await waitFor(() => expect(v.current().instances).toEqual([before]));
    stand.remove = new Error('database is locked');
    await act(async () => void (await v.current().edits.deleteNow(before.id)));
    expect(v.notices.at(-1)).toBe("Couldn't delete · database is locked");
    expect(v.current().instances).toEqual([before]);
  });
});

function geoAt(east: number, north: number) {
  const g = geo(east, north);
  return { lat: g.lat, lon: g.lon, localX: east, localZ: -north };
}
