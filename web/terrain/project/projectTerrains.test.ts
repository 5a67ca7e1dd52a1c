import { afterAll, describe, expect, it, vi } from 'vitest';
import { nodeHost } from '../../data/testing';
import { createProject, dbInsertMeasurement, dbSelectMeasurements, dbSelectProject } from '../../data';
import { importDataset } from './datasetImport';
import { createProjectTerrains, type EnuProjector } from './projectTerrains';
import type { FrameOrigin, ImportRequest, ImportFacts } from './terrainImport';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

// A flat stand-in for the projector: 100 km per degree, so conversions are exact to check.
const K = 100_000;
function flatProjector(o: FrameOrigin): EnuProjector {
  return {
    toGeodetic: (east, north, up) => ({ lon: o.lon + east / K, lat: o.lat + north / K, elevation: up }),
    toSceneLocal: (lon, lat, elevation) => [(lon - o.lon) * K, elevation, -(lat - o.lat) * K],
  };
}

// A stand-in worker: the grid centre is the first data line of the text.
function fakeEngine() {
  const requests: ImportRequest[] = [];
  return {
    requests,
    engine: {
      createEnuProjector: flatProjector,
      runImportWorker(request: ImportRequest, onPhase?: (phase: string) => void) {
        requests.push(request);
        const [lon, lat] = request.text!.split('\n')[1].split(',').map(Number);
        const natural = { lon, lat, elevation: 0 };
        onPhase?.('tiling');
        const result: ImportFacts = {
          metadata: { pointCount: 1, center: { lat, lon }, latRange: { min: lat, max: lat }, lonRange: { min: lon, max: lon } },
          origin: request.frameOrigin ?? natural,
          naturalOrigin: natural,
        };
        return { result: Promise.resolve(result), cancel: () => undefined };
      },
    },
  };
}

const xyz = (lon: number, lat: number): ImportRequest => ({
  type: 'import', format: 'xyz', sourceFileName: `t${lon}.xyz`, text: `lon,lat,z\n${lon},${lat},-20\n`, delimiter: 'comma',
  hasHeader: true, mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' },
});

async function legacyProject() {
  const project = await createProject('Legacy', '');
  const first = await importDataset(project.id, xyz(5, 43), await fakeEngine().engine.runImportWorker(xyz(5, 43)).result);
  const second = await importDataset(project.id, xyz(6, 44), await fakeEngine().engine.runImportWorker(xyz(6, 44)).result);
  // As a project made before frame origins existed.
  await nodeHost.database().execute('UPDATE projects SET frame_origin_lon = NULL, frame_origin_lat = NULL WHERE id = $1', [project.id]);
  const onSecond = { id: `${project.id}-m2`, project_id: project.id, type: 'profile', name: null, layer_id: second.id, visible: 1,
    points: JSON.stringify([{ localX: 0, elevation: -20, localZ: 0 }, { localX: 100, elevation: -30, localZ: -100 }]),
    result: JSON.stringify({ lengthMeters: 141, startElevationMeters: -20, endElevationMeters: -30, minElevationMeters: -30, maxElevationMeters: -20,
      samples: [{ distanceMeters: 0, elevationMeters: -20, localX: 0, localZ: 0 }, { distanceMeters: 70, elevationMeters: null, localX: 50, localZ: -50 }] }) };
  await dbInsertMeasurement(onSecond);
  await dbInsertMeasurement({ id: `${project.id}-m1`, project_id: project.id, type: 'distance', name: null, layer_id: first.id, visible: 1,
    points: JSON.stringify([{ localX: 1, elevation: -5, localZ: 2 }]), result: JSON.stringify({ meters: 1 }) });
  return { project, first, second };
}

// Parsed with every number rounded to the micrometre: the conversions go through degrees.
const parsed = (text: string) => JSON.parse(text, (_, v) => (typeof v === 'number' ? Math.round(v * 1e6) / 1e6 : v));

describe('loading a project in its frame', () => {
  it('reopens a legacy project in the first terrain frame and converts its measurements once', async () => {
    const { project, first, second } = await legacyProject();
    const { engine, requests } = fakeEngine();
    const { loadProjectTerrains } = createProjectTerrains(engine);
    const progress: string[] = [];
    const loaded = await loadProjectTerrains(project.id, (name, p) => progress.push(`${name}:${p}`));

    expect(loaded.map((l) => l.row.id)).toEqual([first.id, second.id]);
    expect(requests.map((r) => r.frameOrigin)).toEqual([undefined, { lon: 5, lat: 43, elevation: 0 }]);
    expect(loaded[1]).toMatchObject({ result: { origin: { lon: 5, lat: 43, elevation: 0 } } });
    expect(progress).toEqual(['t5.xyz:tiling', 't6.xyz:tiling']);
    expect(await dbSelectProject(project.id)).toMatchObject({ frame_origin_lon: 5, frame_origin_lat: 43 });

    const rows = await dbSelectMeasurements<{ id: string; points: string; result: string }>(project.id);
    const profile = rows.find((r) => r.id.endsWith('-m2'))!;
    expect(parsed(profile.points)).toEqual([
      { localX: K, elevation: -20, localZ: -K },
      { localX: K + 100, elevation: -30, localZ: -K - 100 },
    ]);
    const result = parsed(profile.result);
    expect(result).toMatchObject({ repere: 'projet', startElevationMeters: -20, endElevationMeters: -30, minElevationMeters: -20, maxElevationMeters: -20 });
    expect(result.samples[1]).toEqual({ distanceMeters: 70, elevationMeters: null, localX: K + 50, localZ: -K - 50 });
    // The first terrain's measurement is already in the project frame.
    expect(JSON.parse(rows.find((r) => r.id.endsWith('-m1'))!.result)).toEqual({ meters: 1 });

    // Opened again, nothing is converted and every terrain uses the stored origin.
    const again = fakeEngine();
    const before = JSON.stringify(await dbSelectMeasurements(project.id));
    await createProjectTerrains(again.engine).loadProjectTerrains(project.id);
    expect(again.requests.map((r) => r.frameOrigin)).toEqual([{ lon: 5, lat: 43, elevation: 0 }, { lon: 5, lat: 43, elevation: 0 }]);
    expect(JSON.stringify(await dbSelectMeasurements(project.id))).toBe(before);
  });

  it('answers a failing row with its error, keeps the others, and records no origin nor conversion', async () => {
    const { project, first, second } = await legacyProject();
    const before = JSON.stringify(await dbSelectMeasurements(project.id));
    const { engine } = fakeEngine();
    const failing = {
      ...engine,
      runImportWorker: (request: ImportRequest, onPhase?: (phase: string) => void) =>
        request.sourceFileName === 't6.xyz'
          ? { result: Promise.reject(new Error('Reading the file failed: line 2 has no number')), cancel: () => undefined }
          : engine.runImportWorker(request, onPhase),
    };
    const answers = await createProjectTerrains(failing).loadProjectTerrains(project.id);
    expect(answers.map((a) => [a.row.id, 'error' in a ? a.error : 'loaded'])).toEqual([
      [first.id, 'loaded'],
      [second.id, 'Reading the file failed: line 2 has no number'],
    ]);
    expect(await dbSelectProject(project.id)).toMatchObject({ frame_origin_lon: null, frame_origin_lat: null });
    expect(JSON.stringify(await dbSelectMeasurements(project.id))).toBe(before);

    // A source file gone from the disk fails its row the same way.
    await nodeHost.database().execute("UPDATE datasets SET source_path = 'projects/gone/source.xyz' WHERE id = $1", [first.id]);
    const [missing, rest] = await createProjectTerrains(fakeEngine().engine).loadProjectTerrains(project.id);
    expect('error' in missing && missing.error.length > 0).toBe(true);
    expect('result' in rest).toBe(true);
    expect(await dbSelectProject(project.id)).toMatchObject({ frame_origin_lon: null, frame_origin_lat: null });
  });

  it('stores the origin only after the conversions, so an interrupted one runs again', async () => {
    const { engine } = fakeEngine();
    const { reframeMeasurementsToProject } = createProjectTerrains(engine);
    const order: string[] = [];
    const storage = {
      listMeasurements: async () => [
        { id: 'a', type: 'distance', layerId: 'far', points: [{ localX: 0, elevation: 0, localZ: 0 }], result: {} },
        { id: 'b', type: 'distance', layerId: 'far', points: [], result: { repere: 'projet' } },
        { id: 'c', type: 'distance', layerId: 'unknown', points: [], result: {} },
      ],
      updateGeometry: async (id: string) => void order.push(`update ${id}`),
      setFrameOriginIfUnset: async () => void order.push('origin'),
    };
    const origin = { lon: 5, lat: 43, elevation: 0 };
    const count = await reframeMeasurementsToProject('p', origin, new Map([['far', { lon: 6, lat: 44, elevation: 0 }]]), storage);
    expect(count).toBe(1);
    expect(order).toEqual(['update a', 'origin']);
  });
  it('skips unreadable measurement rows, leaving them stored, and converts the rest', async () => {
    const { project, second } = await legacyProject();
    const bad = (id: string, change: object) =>
      dbInsertMeasurement({ id: `${project.id}-${id}`, project_id: project.id, type: 'distance', name: null, layer_id: second.id, visible: 1,
        points: JSON.stringify([{ localX: 1, elevation: -5, localZ: 2 }]), result: '{}', ...change });
    await bad('type', { type: 'volume' });
    await bad('json', { points: '[{"localX": 1,' });
    await bad('nan', { points: JSON.stringify([{ localX: 'east', elevation: -5, localZ: 2 }]) });
    await bad('result', { result: '[]' });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    const before = await dbSelectMeasurements<{ id: string; points: string }>(project.id);
    await createProjectTerrains(fakeEngine().engine).loadProjectTerrains(project.id);
    const after = await dbSelectMeasurements<{ id: string; points: string; result: string }>(project.id);
    expect(after.map((r) => r.id)).toEqual(before.map((r) => r.id));
    for (const id of ['type', 'json', 'nan', 'result']) {
      const row = (rows: { id: string; points: string }[]) => rows.find((r) => r.id === `${project.id}-${id}`)!.points;
      expect(row(after)).toBe(row(before));
    }
    expect(JSON.parse(after.find((r) => r.id.endsWith('-m2'))!.result).repere).toBe('projet');
    expect(warn).toHaveBeenCalledTimes(1);
    warn.mockRestore();
  });
});
