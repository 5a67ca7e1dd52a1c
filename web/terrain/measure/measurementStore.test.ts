import { afterAll, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, dbInsertMeasurement, dbSelectMeasurements, MEASUREMENT_ROW_TYPES } from '../../data';
import { nodeHost } from '../../data/testing';
import { measureSlope } from './measureKinds';
import { FLAT_FRAME } from './testing/flatFrame';
import { deleteMeasurementRecord, listMeasurements, removeProjectMeasurements, saveMeasurement, setMeasurementVisible } from './measurementStore';
import { MEASUREMENT_TYPES, type Measurement, type MeasurementPoint } from './measurementTypes';
import { gradeText } from './measurementTexts';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const a: MeasurementPoint = { lat: 43.1, lon: 5.2, elevation: -21, localX: 3, localZ: -4 };
const b: MeasurementPoint = { ...a, elevation: -20 };

async function projectWithTerrain() {
  const project = await createProject('Measured', '');
  await dbInsertDataset({
    id: `${project.id}-t`, project_id: project.id, name: 'T', source_path: 't.xyz', format: 'xyz', delimiter: ',',
    has_header: 1, lon_column: 0, lat_column: 1, elevation_column: 2, point_count: 4, coordinate_system_kind: 'wgs84', utm_zone: null,
    utm_hemisphere: null, style: null, elevation_sign: 'positive', visible: 1,
  });
  return { projectId: project.id, layerId: `${project.id}-t` };
}

const slope = (id: string, layerId: string): Measurement => ({
  id, type: 'slope', points: [a, b], result: measureSlope(a, b, FLAT_FRAME), layerId, visible: true, createdAt: new Date().toISOString(),
});

describe('the measurement store', () => {
  it('knows the same types as the stored rows', () => {
    expect([...MEASUREMENT_ROW_TYPES]).toEqual([...MEASUREMENT_TYPES]);
  });

  it('saves, lists in creation order, hides, deletes and clears', async () => {
    const { projectId, layerId } = await projectWithTerrain();
    await saveMeasurement(projectId, slope('s1', layerId));
    await saveMeasurement(projectId, slope('s2', layerId));
    const listed = await listMeasurements(projectId);
    expect(listed.map((m) => m.id)).toEqual(['s1', 's2']);
    expect(listed[0]).toMatchObject({ type: 'slope', points: [a, b], layerId, visible: true });
    // vertical: stored as null, still read as vertical
    expect(listed[0].type === 'slope' && gradeText(listed[0].result.gradePercent)).toBe('vertical');
    expect((await dbSelectMeasurements<{ name: unknown }>(projectId))[0].name).toBeNull();

    await setMeasurementVisible('s1', false);
    expect((await listMeasurements(projectId))[0].visible).toBe(false);
    await deleteMeasurementRecord('s1');
    expect((await listMeasurements(projectId)).map((m) => m.id)).toEqual(['s2']);
    await removeProjectMeasurements(projectId);
    expect(await listMeasurements(projectId)).toEqual([]);
  });

  it('leaves out unreadable rows with one warning and deletes none', async () => {
    const { projectId, layerId } = await projectWithTerrain();
    const row = (id: string, change: object) => dbInsertMeasurement({
      id, project_id: projectId, type: 'distance', name: null, layer_id: layerId, visible: 1,
      points: JSON.stringify([a, b]), result: '{"horizontalMeters": 5}', ...change,
    });
    await row('good', {});
    const bad: [string, object][] = [
      ['unknown type', { type: 'volume' }],
      ['points not JSON', { points: '[{' }],
      ['points not a list', { points: '{"localX": 1}' }],
      ['a point that is not an object', { points: '[3, 4]' }],
      ['a text coordinate', { points: JSON.stringify([{ ...a, localX: '3' }]) }],
      ['a missing latitude', { points: JSON.stringify([{ ...a, lat: undefined }]) }],
      ['a non-finite height', { points: '[{"lat": 1, "lon": 1, "elevation": 1e999, "localX": 0, "localZ": 0}]' }],
      ['result a list', { result: '[]' }],
      ['result null', { result: 'null' }],
    ];
    for (const [id, change] of bad) await row(id, change);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect((await listMeasurements(projectId)).map((m) => m.id)).toEqual(['good']);
    expect(warn).toHaveBeenCalledTimes(1);
    warn.mockRestore();
    expect(await dbSelectMeasurements(projectId)).toHaveLength(1 + bad.length);
  });
});
