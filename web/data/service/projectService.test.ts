import { existsSync, readFileSync, rmSync } from 'node:fs';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../testing/nodeHost';
import { dbSelectProject } from '../repositories/projects';
import { dbInsertMeasurement } from '../repositories/measurements';
import { MONITORING_DEMO_DESCRIPTION } from './monitoringDemo';
import {
  createProject,
  datasetImportRequest,
  deleteDataset,
  deleteProject,
  duplicateProject,
  getProjectFrameOrigin,
  importDataset,
  listDatasets,
  listProjects,
  readProjectThumbnail,
  saveProjectThumbnail,
} from './projectService';
import type { ImportRequest, ImportFacts } from './terrainImport';

vi.mock('../../shell/bridge', async () => (await import('../testing/nodeHost')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const XYZ = 'lon,lat,z\n5.0,43.0,-20\n5.1,43.1,-25\n';

function xyzRequest(): ImportRequest {
  return {
    type: 'import', format: 'xyz', sourceFileName: 'reef.xyz', text: XYZ, delimiter: 'comma', hasHeader: true,
    mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'utm', zone: 31, hemisphere: 'N' }, elevationSign: 'depth',
  };
}

function resultAt(lon: number, lat: number, half = 0.05): ImportFacts {
  return {
    metadata: { pointCount: 2, center: { lat, lon }, latRange: { min: lat - half, max: lat + half }, lonRange: { min: lon - half, max: lon + half } },
    origin: { lon, lat, elevation: 0 },
    naturalOrigin: { lon, lat, elevation: 0 },
  };
}

const PNG = new Uint8Array([0x89, 0x50, 0x4e, 0x47, 1, 2, 3]);

describe('terrains of a project', () => {
  it('the first terrain fixes the origin; a second grows the extent and moves the centre only', async () => {
    const project = await createProject('Reef', '');
    expect(existsSync(nodeHost.appDataPath(`projects/${project.id}`))).toBe(false);
    const first = await importDataset(project.id, xyzRequest(), resultAt(5, 43));
    expect(first).toMatchObject({
      name: 'reef.xyz', format: 'xyz', delimiter: 'comma', has_header: 1, lon_column: 0, lat_column: 1, elevation_column: 2,
      coordinate_system_kind: 'utm', utm_zone: 31, utm_hemisphere: 'N', elevation_sign: 'depth', point_count: 2, style: null, visible: 1,
      source_path: `projects/${project.id}/datasets/${first.id}/source.xyz`,
    });
    expect(readFileSync(nodeHost.appDataPath(first.source_path), 'utf8')).toBe(XYZ);

    const bytes = new Uint8Array([1, 2, 3, 4, 5]);
    const raster: ImportRequest = { type: 'import', format: 'geotiff', sourceFileName: 'grid.tif', buffer: bytes.buffer };
    const second = await importDataset(project.id, raster, resultAt(6, 44));
    expect(second).toMatchObject({ delimiter: 'space', has_header: 0, coordinate_system_kind: 'wgs84', utm_zone: null, elevation_sign: 'elevation' });
    expect(await getProjectFrameOrigin(project.id)).toEqual({ lon: 5, lat: 43, elevation: 0 });
    expect(await dbSelectProject(project.id)).toMatchObject({
      center_lat: 44, center_lon: 6, bbox_min_lat: 42.95, bbox_max_lat: 44.05, bbox_min_lon: 4.95, bbox_max_lon: 6.05,
    });

    expect(await datasetImportRequest(first)).toEqual({ ...xyzRequest() });
    const rebuilt = await datasetImportRequest(second);
    expect(rebuilt.buffer!.byteLength).toBe(5);
    expect([...new Uint8Array(rebuilt.buffer!)]).toEqual([1, 2, 3, 4, 5]);

    await dbInsertMeasurement({ id: 'm1', project_id: project.id, type: 'distance', name: null, layer_id: first.id, points: '[]', result: '{}', visible: 1 });
    await deleteDataset(project.id, first.id);
    expect(existsSync(nodeHost.appDataPath(`projects/${project.id}/datasets/${first.id}`))).toBe(false);
    expect((await dbSelectProject(project.id))!.center_lat).toBe(44);
    await deleteDataset(project.id, second.id);
    // No terrain left: no centre, no box, but the origin stays.
    expect(await dbSelectProject(project.id)).toMatchObject({ center_lat: null, bbox_min_lat: null, bbox_max_lon: null, frame_origin_lon: 5 });
    expect(await listDatasets(project.id)).toEqual([]);
  });
  it('refuses to read back a stored source over its size cap', async () => {
    const project = await createProject('Large', '');
    const text = await importDataset(project.id, xyzRequest(), resultAt(5, 43));
    const raster: ImportRequest = { type: 'import', format: 'netcdf', sourceFileName: 'grid.nc', buffer: new Uint8Array(40).buffer };
    const grid = await importDataset(project.id, raster, resultAt(5, 43));
    const caps = { text: XYZ.length - 1, raster: 40 };
    await expect(datasetImportRequest(text, caps)).rejects.toThrow(
      '"reef.xyz" is too large to import as text (1 MB, at most 1 MB). Save it as a GeoTIFF or NetCDF grid, or split it into smaller files.',
    );
    expect((await datasetImportRequest(grid, caps)).buffer!.byteLength).toBe(40);
    await expect(datasetImportRequest(grid, { ...caps, raster: 39 })).rejects.toThrow(
      '"grid.nc" is too large to import (1 MB, at most 1 MB). Crop it or save it at a coarser resolution.',
    );
  });
});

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
    if (terrain) await importDataset(p.id, xyzRequest(), resultAt(5, 43));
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
