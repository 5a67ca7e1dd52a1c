import { existsSync, readFileSync } from 'node:fs';
import { afterAll, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../../data/testing';
import { createProject, dbInsertMeasurement, dbSelectProject, deleteDataset, getProjectFrameOrigin, listDatasets } from '../../data';
import { datasetImportRequest, importDataset } from './datasetImport';
import type { ImportFacts, ImportRequest } from './terrainImport';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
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
