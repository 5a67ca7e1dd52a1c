// @vitest-environment node
import { existsSync, readFileSync } from 'node:fs';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { createProject, dbSelectVectorLayer, getDatabase, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import { deleteShapefileFiles, storeShapefileSources } from './vectorFiles';
import {
  createVectorLayer,
  deleteVectorLayer,
  listVectorLayers,
  renameVectorLayer,
  saveVectorColor,
  saveVectorOpacity,
  setVectorLayerVisibility,
} from './vectorService';
import type { VectorFeature } from './types';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const bounds = { west: 5, south: 43, east: 5.1, north: 43.1 };
const features: VectorFeature[] = [
  { geometry: { type: 'LineString', coordinates: [[5, 43], [5.1, 43.1]] }, properties: { name: 'Quay road', lanes: 2 } },
];

async function newLayer(projectId: string, name: string, parts: { prj?: string; dbf?: boolean; cpg?: boolean } = {}) {
  const id = newId();
  const { projectPath } = await storeShapefileSources(projectId, id, {
    shp: new Uint8Array([1, 2, 3]),
    dbf: parts.dbf ? new Uint8Array([4, 5]) : null,
    prj: parts.prj ?? null,
    cpg: parts.cpg ? new Uint8Array([49, 50, 53, 50]) : null,
  });
  return createVectorLayer({
    id, projectId, sourceLayerId: 'terrain-1', name, originalFilename: `${name}.shp`, geometryType: 'polyline',
    projectPath, sourceCrs: parts.prj ?? null, bounds, features,
  });
}

describe('shapefile files and rows', () => {
  it('stores the parts present, keeps the reprojected features, and deletes row then folder', async () => {
    const project = await createProject('Vectors', '');
    const roads = await newLayer(project.id, 'roads', { prj: 'GEOGCS["Été"]', dbf: true, cpg: true });
    await new Promise((r) => setTimeout(r, 3));
    const lakes = await newLayer(project.id, 'lakes');
    const dir = (id: string) => nodeHost.appDataPath(`projects/${project.id}/vector/${id}`);

    expect(roads.projectPath).toBe(`projects/${project.id}/vector/${roads.id}/source.shp`);
    expect(readFileSync(`${dir(roads.id)}/source.prj`, 'utf8')).toBe('GEOGCS["Été"]');
    expect(new Uint8Array(readFileSync(`${dir(roads.id)}/source.cpg`))).toEqual(new Uint8Array([49, 50, 53, 50]));
    expect(['shp', 'dbf', 'prj', 'cpg'].map((p) => existsSync(`${dir(lakes.id)}/source.${p}`))).toEqual([true, false, false, false]);
    expect(roads).toMatchObject({ color: '#e8b83c', opacity: 1, visible: true, features, bounds, sourceCrs: 'GEOGCS["Été"]' });

    await setVectorLayerVisibility(roads.id, false);
    await saveVectorOpacity(roads.id, 1.4);
    await saveVectorOpacity(lakes.id, -3);
    await saveVectorColor(lakes.id, '#3c8be8');
    await renameVectorLayer(lakes.id, 'ponds');
    expect((await listVectorLayers(project.id)).map((l) => [l.name, l.visible, l.opacity, l.color, l.features])).toEqual([
      ['roads', false, 1, '#e8b83c', features],
      ['ponds', true, 0, '#3c8be8', features],
    ]);

    await deleteVectorLayer(project.id, roads.id);
    expect(await dbSelectVectorLayer(roads.id)).toBeNull();
    expect(existsSync(dir(roads.id))).toBe(false);
    await deleteShapefileFiles(project.id, roads.id);
  });

  it('lists a row whose features do not parse with none, beside the others', async () => {
    const project = await createProject('Bundle', '');
    const broken = await newLayer(project.id, 'broken');
    await newLayer(project.id, 'fine');
    await (await getDatabase()).execute('UPDATE vector_layers SET features = $1 WHERE id = $2', ['{"type": "Feat', broken.id]);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const listed = await listVectorLayers(project.id);
    expect(listed.map((l) => [l.name, l.features.length])).toEqual([
      ['broken', 0],
      ['fine', 1],
    ]);
    expect(error).toHaveBeenCalledTimes(1);
    error.mockRestore();
  });
});
