import { act, cleanup, renderHook } from '@testing-library/react';
import { existsSync, readdirSync, readFileSync } from 'node:fs';
import { useState } from 'react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, deleteDataset, newId, vectorDir } from '../../data';
import { nodeHost } from '../../data/testing';
import { listVectorLayers, type ParsedShapefileSet, type VectorLayer } from '../../layers';
import { deleteTerrain, hostCounts, type TerrainRecordHost } from '../dialogs/terrainDeletion';
import { recordingScene } from '../testScene';
import { NO_TERRAIN_FOR_SHAPEFILE, useVectorLayers } from './useVectorLayers';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

const parsed: ParsedShapefileSet = {
  features: [{ geometry: { type: 'LineString', coordinates: [[5, 43], [5.001, 43]] }, properties: { name: 'Quay road' } }],
  geometryType: 'polyline',
  bounds: { west: 5, south: 43, east: 5.001, north: 43 },
  sourceCrs: 'GEOGCS["GCS_WGS_1984"]',
  skippedNullGeometryCount: 0,
};
const SOURCES = { shp: Uint8Array.of(0, 0, 39, 10), dbf: Uint8Array.of(3, 1), prj: 'GEOGCS["GCS_WGS_1984"]', cpg: null };

afterAll(() => nodeHost.reset());
afterEach(() => {
  cleanup();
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
  const project = await createProject(`Vectors ${newId()}`, '');
  const terrainId = options.terrain === false ? null : await newTerrain(project.id);
  // The scene puts every point at x = 10 m east, where the seabed lies at -30 m.
  const recorded = recordingScene({ projectLonLatToSceneXZ: () => [10, 0] });
  const counted: Promise<unknown>[] = [];
  let host: TerrainRecordHost | null = null;
  const hook = renderHook(() => {
    const [vectorLayers, setVectorLayers] = useState<VectorLayer[]>([]);
    const api = useVectorLayers({
      projectId: project.id,
      scene: recorded.scene,
      terrains: terrainId ? [{ id: terrainId, heightAt: (x) => (x === 10 ? -30 : null) }] : [],
      terrainsShown: true,
      familyShown: true,
      vectorLayers,
      setVectorLayers,
      compter: (p) => (counted.push(p), p),
      inscrireHote: (h) => ((host = h), () => undefined),
    });
    return { vectorLayers, api };
  });
  const api = () => hook.result.current.api;
  return {
    project, terrainId: terrainId!, api, counted, ...recorded,
    list: () => hook.result.current.vectorLayers,
    importSet: (name: string) => act(() => api().importer(name, parsed, SOURCES)),
    host: () => host!,
    folder: (id: string) => nodeHost.appDataPath(vectorDir(project.id, id)),
  };
}

describe('importing one shapefile set', () => {
  it('stores its parts, inserts the row on the primary terrain, and draws it lifted over the seabed', async () => {
    const v = await viewer();
    const layer = await v.importSet('roads');
    expect(v.counted).toHaveLength(1);
    expect(layer).toMatchObject({ name: 'roads', originalFilename: 'roads.shp', sourceLayerId: v.terrainId, color: '#e8b83c', features: parsed.features });
    expect(readFileSync(`${v.folder(layer.id)}/source.prj`, 'utf8')).toBe(SOURCES.prj);
    expect(existsSync(`${v.folder(layer.id)}/source.cpg`)).toBe(false);
    expect(await listVectorLayers(v.project.id)).toEqual([layer]);
    const drawn = v.calls.filter((c) => c.name === 'setVectorLayer');
    expect(drawn.map((c) => c.args[1])).toEqual([v.terrainId]);
    expect(drawn[0].args[0]).toEqual({
      id: layer.id, geometryType: 'polyline', color: '#e8b83c', opacity: 1, visible: true,
      parts: [{ featureIndex: 0, points: [{ lon: 5, lat: 43, elevation: -29.5 }, { lon: 5.001, lat: 43, elevation: -29.5 }] }],
    });
  });

  it('refuses a set without a terrain, and a failed insert leaves no files', async () => {
    const bare = await viewer({ terrain: false });
    await expect(bare.importSet('roads')).rejects.toThrow(NO_TERRAIN_FOR_SHAPEFILE);
    const v = await viewer();
    const db = nodeHost.database();
    await db.execute(`CREATE TRIGGER no_vectors BEFORE INSERT ON vector_layers BEGIN SELECT RAISE(ABORT, 'database is locked'); END`);
    try {
      await expect(v.importSet('roads')).rejects.toThrow('database is locked');
    } finally {
      await db.execute('DROP TRIGGER no_vectors');
    }
    const root = nodeHost.appDataPath(`projects/${v.project.id}/vector`);
    expect(existsSync(root) ? readdirSync(root) : []).toEqual([]);
    expect(v.list()).toEqual([]);
  });
});

describe('a terrain deleted under its shapefiles', () => {
  it('counts them in the question and takes them along, and leaves all in place when the deletion fails', async () => {
    const v = await viewer();
    const a = await v.importSet('roads');
    const b = await v.importSet('lakes');
    expect(hostCounts([v.host()], v.terrainId)).toEqual({ images: 0, shapefiles: 2 });
    const steps = {
      projectId: v.project.id, terrainId: v.terrainId, deleteDataset, hosts: [v.host()], scene: v.scene,
      removeMeasurements: () => undefined, removeFromList: () => undefined, moveActive: () => undefined,
      saveThumbnail: async () => undefined, onFailed: async () => undefined,
    };
    const db = nodeHost.database();
    await db.execute(`CREATE TRIGGER keep_datasets BEFORE DELETE ON datasets BEGIN SELECT RAISE(ABORT, 'disk I/O error'); END`);
    await act(() => expect(deleteTerrain(steps)).rejects.toThrow('disk I/O error'));
    await db.execute('DROP TRIGGER keep_datasets');
    expect((await listVectorLayers(v.project.id)).map((l) => l.id)).toEqual([a.id, b.id]);
    expect([a, b].every((l) => existsSync(`${v.folder(l.id)}/source.shp`))).toBe(true);
    expect(v.calls.filter((c) => c.name === 'removeVectorLayer')).toEqual([]);
    expect(v.list()).toHaveLength(2);

    await act(() => deleteTerrain(steps));
    expect(await listVectorLayers(v.project.id)).toEqual([]);
    expect([a, b].some((l) => existsSync(v.folder(l.id)))).toBe(false);
    expect(v.calls.filter((c) => c.name === 'removeVectorLayer').map((c) => c.args[0])).toEqual([a.id, b.id]);
    expect(v.list()).toEqual([]);
  });
});
