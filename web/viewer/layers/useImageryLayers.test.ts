import { act, cleanup, renderHook } from '@testing-library/react';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { File as NodeFile } from 'node:buffer';
import { useState } from 'react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, deleteDataset, imageryDir, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import { listImageryLayers, type DecodedImagery, type ImageryLayer } from '../../layers';
import { deletionQuestion } from '../dialogs/deletionQuestion';
import { deleteTerrain, hostCounts, type TerrainRecordHost } from '../dialogs/terrainDeletion';
import { recordingScene } from '../testScene';
import { NO_TERRAIN_FOR_IMAGERY, useImageryLayers } from './useImageryLayers';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

// Failing stand-ins a test switches on; otherwise the real service and files run.
const stand = vi.hoisted(() => ({
  encode: null as null | (() => Promise<Uint8Array>),
  insert: null as null | (() => Promise<never>),
  visibility: null as null | (() => Promise<never>),
  rename: null as null | (() => Promise<never>),
  opacityWrites: [] as [string, number][],
}));
vi.mock('../../layers', async (original) => {
  const real = await original<typeof import('../../layers')>();
  return {
    ...real,
    createImageryCodec: () => ({
      readGeoTiffImagery: async () => picture,
      encodeImageryPreview: () => (stand.encode ? stand.encode() : Promise.resolve(Uint8Array.of(82, 73, 70, 70))),
      decodeImageryPreview: async () => picture,
      dispose: () => undefined,
    }),
    createImageryLayer: (fields: Parameters<typeof real.createImageryLayer>[0]) => (stand.insert ? stand.insert() : real.createImageryLayer(fields)),
    setImageryLayerVisibility: (id: string, visible: boolean) => (stand.visibility ? stand.visibility() : real.setImageryLayerVisibility(id, visible)),
    renameImageryLayer: (id: string, name: string) => (stand.rename ? stand.rename() : real.renameImageryLayer(id, name)),
    saveImageryOpacity: (id: string, opacity: number) => {
      stand.opacityWrites.push([id, opacity]);
      return real.saveImageryOpacity(id, opacity);
    },
  };
});

const picture: DecodedImagery = { width: 2, height: 1, rgba: new Uint8Array(8), bounds: { west: 5, south: 43, east: 5.01, north: 43.01 } };
const SOURCE = Uint8Array.of(0x49, 0x49, 42, 0, 9, 9);
const tif = (name: string) => new NodeFile([SOURCE], name) as unknown as File;

afterAll(() => nodeHost.reset());
beforeEach(() => {
  stand.encode = null;
  stand.insert = null;
  stand.visibility = null;
  stand.rename = null;
  stand.opacityWrites = [];
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function newTerrain(projectId: string) {
  const id = newId();
  await dbInsertDataset({
    id, project_id: projectId, name: 'reef.xyz', source_path: 'x', format: 'xyz', delimiter: 'comma', has_header: 0,
    lon_column: 0, lat_column: 1, elevation_column: 2, coordinate_system_kind: 'wgs84', point_count: 4, elevation_sign: 'elevation', visible: 1,
  });
  return id;
}

async function viewer(options: { terrain?: boolean } = {}) {
  const project = await createProject(`Imagery ${newId()}`, '');
  const terrainId = options.terrain === false ? null : await newTerrain(project.id);
  const recorded = recordingScene();
  const notices: string[] = [];
  const flushes: (() => Promise<void>)[] = [];
  let host: TerrainRecordHost | null = null;
  let asked: { titre: string; faire: () => void } | null = null;
  const counted: Promise<unknown>[] = [];
  const hook = renderHook(() => {
    const [imageryLayers, setImageryLayers] = useState<ImageryLayer[]>([]);
    const api = useImageryLayers({
      projectId: project.id,
      scene: recorded.scene,
      terrains: terrainId ? [{ id: terrainId }] : [],
      terrainsShown: true,
      familyShown: true,
      imageryLayers,
      setImageryLayers,
      compter: (p) => (counted.push(p), p),
      afficher: (texte) => notices.push(texte),
      confirm: (titre, _message, _libelle, faire) => (asked = { titre, faire }),
      inscrireEcritures: (flush) => (flushes.push(flush), () => undefined),
      inscrireHote: (h) => ((host = h), () => undefined),
    });
    return { imageryLayers, api };
  });
  const api = () => hook.result.current.api;
  const list = () => hook.result.current.imageryLayers;
  const importFile = (name: string) => act(() => api().importer(tif(name), picture, SOURCE));
  return {
    project, terrainId: terrainId!, hook, api, list, importFile, notices, flushes, counted, ...recorded,
    host: () => host!, asked: () => asked!,
    folder: (id: string) => nodeHost.appDataPath(imageryDir(project.id, id)),
  };
}

describe('importing one imagery file', () => {
  it('stores source and preview, inserts the row on the primary terrain, lists it and draws it', async () => {
    const v = await viewer();
    const layer = await v.importFile('site_bp_2024.tif');
    expect(v.counted).toHaveLength(1);
    expect(layer).toMatchObject({ name: 'site_bp_2024', originalFilename: 'site_bp_2024.tif', kind: 'backscatter_mosaic', sourceLayerId: v.terrainId });
    expect(new Uint8Array(readFileSync(`${v.folder(layer.id)}/source.tif`))).toEqual(SOURCE);
    expect(existsSync(`${v.folder(layer.id)}/preview.webp`)).toBe(true);
    expect(await listImageryLayers(v.project.id)).toEqual([layer]);
    expect(v.list().map((l) => l.id)).toEqual([layer.id]);
    const drawn = v.calls.filter((c) => c.name === 'setImageryLayer');
    expect(drawn).toHaveLength(1);
    expect(drawn[0].args[1]).toBe(v.terrainId);
    expect(drawn[0].args[0]).toMatchObject({ id: layer.id, width: 2, height: 1, opacity: 1, visible: true });
  });

  it('logs a failed preview in its own words and goes on without one', async () => {
    const v = await viewer();
    stand.encode = () => Promise.reject(new Error('wasm missing'));
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const layer = await v.importFile('reef mosaic.tiff');
    expect(logged).toHaveBeenCalledWith('Failed to generate WebP preview for imagery layer "reef mosaic" -- will re-decode source.tif on reload:', expect.any(Error));
    expect(existsSync(`${v.folder(layer.id)}/source.tif`)).toBe(true);
    expect(existsSync(`${v.folder(layer.id)}/preview.webp`)).toBe(false);
    expect(v.list()).toHaveLength(1);
  });

  it('removes the files of a layer whose row fails and passes the failure on', async () => {
    const v = await viewer();
    stand.insert = () => Promise.reject(new Error('database is locked'));
    await expect(v.importFile('a.tif')).rejects.toThrow('database is locked');
    const imagery = nodeHost.appDataPath(`projects/${v.project.id}/imagery`);
    expect(existsSync(imagery) ? readdirSync(imagery) : []).toEqual([]);
    expect(v.list()).toEqual([]);
    expect(v.names()).not.toContain('setImageryLayer');
  });

  it('refuses without a terrain to drape on', async () => {
    const v = await viewer({ terrain: false });
    await expect(v.importFile('a.tif')).rejects.toThrow(NO_TERRAIN_FOR_IMAGERY);
    expect(await listImageryLayers(v.project.id)).toEqual([]);
  });
});

describe('editing and deleting imagery', () => {
  it('draws opacity at once and writes it once per layer after 300 ms, or at the flush', async () => {
    const v = await viewer();
    const a = await v.importFile('a.tif');
    const b = await v.importFile('b.tif');
    vi.useFakeTimers();
    act(() => {
      for (const value of [0.8, 0.6, 0.4]) v.api().changeOpacity(a.id, value);
      v.api().changeOpacity(b.id, 0.3);
    });
    expect(v.calls.filter((c) => c.name === 'setImageryLayerOpacity').map((c) => c.args[2])).toEqual([0.8, 0.6, 0.4, 0.3]);
    expect(v.list().map((l) => l.opacity)).toEqual([0.4, 0.3]);
    act(() => void vi.advanceTimersByTime(299));
    expect(stand.opacityWrites).toEqual([]);
    await act(async () => void vi.advanceTimersByTime(1));
    expect(stand.opacityWrites).toEqual([[a.id, 0.4], [b.id, 0.3]]);
    act(() => v.api().changeOpacity(a.id, 0.25));
    vi.useRealTimers();
    await act(() => Promise.all(v.flushes.map((f) => f())));
    expect(stand.opacityWrites.at(-1)).toEqual([a.id, 0.25]);
    expect((await listImageryLayers(v.project.id)).map((l) => l.opacity)).toEqual([0.25, 0.3]);
  });

  it('shows a failed visibility write and puts the stored state back on screen and in the scene', async () => {
    const v = await viewer();
    const a = await v.importFile('a.tif');
    stand.visibility = () => Promise.reject(new Error('disk full'));
    await act(async () => {
      v.api().changeVisibility(a.id, false);
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(v.notices).toEqual(["Couldn't save · disk full"]);
    expect(v.list()[0].visible).toBe(true);
    expect(v.calls.filter((c) => c.name === 'setImageryLayerVisible').map((c) => c.args[2])).toEqual([false, true]);
  });

  it('renames in the list once stored, and says why when it could not', async () => {
    const v = await viewer();
    const a = await v.importFile('a.tif');
    await act(async () => {
      v.api().rename(a.id, '  North reef  ');
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(v.list()[0].name).toBe('North reef');
    expect((await listImageryLayers(v.project.id))[0].name).toBe('North reef');
    stand.rename = () => Promise.reject(new Error('database is locked'));
    await act(async () => {
      v.api().rename(a.id, 'South reef');
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(v.notices).toEqual(["Couldn't rename · database is locked"]);
    expect(v.list()[0].name).toBe('North reef');
  });

  it('asks before deleting, then removes row, folder and drawing, and lists it no more', async () => {
    const v = await viewer();
    const a = await v.importFile('reef.tif');
    act(() => v.api().askDelete(a.id));
    expect(v.asked().titre).toBe(deletionQuestion('imagery', 'reef').titre);
    await act(async () => {
      v.asked().faire();
      await new Promise((r) => setTimeout(r, 20));
    });
    expect(await listImageryLayers(v.project.id)).toEqual([]);
    expect(existsSync(v.folder(a.id))).toBe(false);
    expect(v.calls.filter((c) => c.name === 'removeImageryLayer').map((c) => c.args)).toEqual([[a.id, v.terrainId]]);
    expect(v.list()).toEqual([]);
  });

  it('takes the layers draped on a deleted terrain along, and leaves all in place when the deletion fails', async () => {
    const v = await viewer();
    const a = await v.importFile('a.tif');
    const b = await v.importFile('b.tif');
    expect(hostCounts([v.host()], v.terrainId)).toEqual({ images: 2, shapefiles: 0 });
    const steps = {
      projectId: v.project.id, terrainId: v.terrainId, deleteDataset, hosts: [v.host()], scene: v.scene,
      removeMeasurements: () => undefined, removeFromList: () => undefined, moveActive: () => undefined,
      saveThumbnail: async () => undefined, onFailed: async () => undefined,
    };
    const db = nodeHost.database();
    await db.execute(`CREATE TRIGGER keep_datasets BEFORE DELETE ON datasets BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END`);
    await act(() => expect(deleteTerrain(steps)).rejects.toThrow('disk I/O error'));
    await db.execute('DROP TRIGGER keep_datasets');
    expect((await listImageryLayers(v.project.id)).map((l) => l.id)).toEqual([a.id, b.id]);
    expect([a, b].every((l) => existsSync(`${v.folder(l.id)}/source.tif`))).toBe(true);
    expect(v.list()).toHaveLength(2);

    await act(() => deleteTerrain(steps));
    expect(await listImageryLayers(v.project.id)).toEqual([]);
    expect([a, b].some((l) => existsSync(v.folder(l.id)))).toBe(false);
    expect(v.calls.filter((c) => c.name === 'removeImageryLayer').map((c) => c.args[0])).toEqual([a.id, b.id]);
    expect(v.list()).toEqual([]);
  });
});
