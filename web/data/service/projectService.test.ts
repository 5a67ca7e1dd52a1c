import { existsSync, readFileSync, rmSync } from 'node:fs';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../testing/nodeHost';
import { MONITORING_DEMO_DESCRIPTION } from './monitoringDemo';
import { dbGrowProjectExtent, dbSelectProject, dbSetProjectFrameOriginIfUnset } from '../repositories/projects';
import { dbInsertDataset } from '../repositories/datasets';
import { newId } from '../repositories/sqlHelpers';
import { datasetDir, datasetSourcePath } from '../storage/projectPaths';
import { makeDir, writeText } from './projectFiles';
import {
  createProject,
  deleteProject,
  duplicateProject,
  listDatasets,
  listProjects,
  readProjectThumbnail,
  saveProjectThumbnail,
} from './projectService';

vi.mock('../../shell/bridge', async () => (await import('../testing/nodeHost')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const XYZ = 'lon,lat,z\n5.0,43.0,-20\n5.1,43.1,-25\n';

// A terrain as an import stores it: its source file, its row, the extent it grows and the origin it fixes.
async function storeTerrain(projectId: string): Promise<void> {
  const id = newId();
  const sourcePath = datasetSourcePath(projectId, id, 'xyz');
  await makeDir(datasetDir(projectId, id));
  await writeText(sourcePath, XYZ);
  await dbInsertDataset({
    id, project_id: projectId, name: 'reef.xyz', source_path: sourcePath, format: 'xyz', point_count: 2, style: null, visible: 1,
    delimiter: 'comma', has_header: 1, lon_column: 0, lat_column: 1, elevation_column: 2,
    coordinate_system_kind: 'utm', utm_zone: 31, utm_hemisphere: 'N', elevation_sign: 'depth',
  });
  await dbGrowProjectExtent(projectId, { lat: 43, lon: 5 }, { minLat: 42.95, maxLat: 43.05, minLon: 4.95, maxLon: 5.05 });
  await dbSetProjectFrameOriginIfUnset(projectId, 5, 43);
}

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);

describe('projects', () => {
  it('lists the most recently updated first and deletes a project with its folder', async () => {
    const a = await createProject('A', '');
    await new Promise((r) => setTimeout(r, 3));
    const b = await createProject('B', '');
    await saveProjectThumbnail(a.id, PNG);
    const listed = (await listProjects()).map((p) => p.id);
    expect(listed.indexOf(a.id)).toBeLessThan(listed.indexOf(b.id));

    expect(existsSync(nodeHost.appDataPath(`projects/${a.id}/thumbnail.png`))).toBe(true);
    await deleteProject(a.id);
    expect(existsSync(nodeHost.appDataPath(`projects/${a.id}`))).toBe(false);
    expect(await dbSelectProject(a.id)).toBeNull();
    // A project that never had files has no folder to remove.
    await deleteProject(b.id);
    expect(await dbSelectProject(b.id)).toBeNull();
  });

  it('reads a missing thumbnail as null', async () => {
    const p = await createProject('Thumb', '');
    await saveProjectThumbnail(p.id, PNG);
    const stored = (await dbSelectProject(p.id))!;
    expect(stored.thumbnail_path).toBe(`projects/${p.id}/thumbnail.png`);
    expect(await readProjectThumbnail(stored)).toEqual(PNG);
    rmSync(nodeHost.appDataPath(stored.thumbnail_path!));
    expect(await readProjectThumbnail(stored)).toBeNull();
    expect(await readProjectThumbnail({ ...stored, thumbnail_path: null })).toBeNull();
  });
});

describe('duplicating a project', () => {
  async function source(description: string, { thumbnail, terrain }: { thumbnail: boolean; terrain: boolean }) {
    const p = await createProject('Source', description);
    if (terrain) await storeTerrain(p.id);
    if (thumbnail) await saveProjectThumbnail(p.id, PNG);
    return p;
  }

  it.each([
    { name: 'the monitoring demo loses its description', description: MONITORING_DEMO_DESCRIPTION, thumbnail: true, terrain: true, wantDescription: '' },
    { name: 'a project without a thumbnail gives a copy without one', description: 'Survey', thumbnail: false, terrain: true, wantDescription: 'Survey' },
    { name: 'a thumbnail without terrain is copied', description: 'Survey', thumbnail: true, terrain: false, wantDescription: 'Survey' },
  ])('$name', async ({ description, thumbnail, terrain, wantDescription }) => {
    const original = await source(description, { thumbnail, terrain });
    const copy = await duplicateProject(original.id, 'Copy');
    expect(copy).toMatchObject({ name: 'Copy', description: wantDescription });
    const stored = (await dbSelectProject(original.id))!;
    const extentColumns = ['center_lat', 'center_lon', 'bbox_min_lat', 'bbox_max_lat', 'bbox_min_lon', 'bbox_max_lon', 'frame_origin_lon', 'frame_origin_lat'] as const;
    for (const column of extentColumns) expect(copy[column], column).toBe(stored[column]);

    if (thumbnail) {
      expect(copy.thumbnail_path).toBe(`projects/${copy.id}/thumbnail.png`);
      expect(new Uint8Array(readFileSync(nodeHost.appDataPath(copy.thumbnail_path!)))).toEqual(PNG);
    } else {
      expect(copy.thumbnail_path).toBeNull();
    }
    const copied = await listDatasets(copy.id);
    expect(copied).toHaveLength(terrain ? 1 : 0);
    if (terrain) {
      const [from] = await listDatasets(original.id);
      expect(copied[0].id).not.toBe(from.id);
      expect(copied[0]).toMatchObject({ ...from, id: copied[0].id, project_id: copy.id, source_path: `projects/${copy.id}/datasets/${copied[0].id}/source.xyz`, created_at: copied[0].created_at });
      expect(readFileSync(nodeHost.appDataPath(copied[0].source_path), 'utf8')).toBe(XYZ);
    }
  });

  it('fails for a missing project', async () => {
    await expect(duplicateProject('00000000-0000-4000-8000-000000000000', 'Copy')).rejects.toThrow('Project not found.');
  });

  it('removes its own half-made copy when a step fails and rethrows that failure', async () => {
    const original = await source('Survey', { thumbnail: true, terrain: true });
    const [terrain] = await listDatasets(original.id);
    rmSync(nodeHost.appDataPath(terrain.source_path));
    const before = (await listProjects()).map((p) => p.id);
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await expect(duplicateProject(original.id, 'Broken copy')).rejects.toBe('No such file or directory (os error 2)');
    expect(logged).not.toHaveBeenCalled();
    logged.mockRestore();
    expect((await listProjects()).map((p) => p.id)).toEqual(before);
    expect(await dbSelectProject(original.id)).not.toBeNull();
    expect(existsSync(nodeHost.appDataPath(`projects/${original.id}/thumbnail.png`))).toBe(true);
  });
});
