import { afterAll, describe, expect, it, vi } from 'vitest';
import { dbInsertProject, dbInsertSensor, dbInsertTrace, dbSelectTrace, dbUpsertTelemetryWiring, getDatabase } from '../../data';
import { nodeHost } from '../../data/testing/nodeHost';
import { cameraConfigFromRow, loadCameraConfig, saveCameraConfig } from './cameraStore';
import {
  createVehicle,
  deleteVehicle,
  duplicateVehicle,
  ensureBootstrapVehicle,
  listVehicles,
  saveVehicle,
} from './vehicleStore';
import { VEHICLE_COLORS } from './vehicleTypes';
import { ensureTelemetryWiring, loadTelemetryWiring, saveTelemetryWiring } from './wiringStore';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing/nodeHost')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const newProject = async () => (await dbInsertProject('Survey', '')).id;
const rows = async (query: string, values: unknown[] = []) => (await getDatabase()).select<Record<string, unknown>>(query, values as never);

describe('the vehicle store on SQLite', () => {
  it('names and colours new vehicles in turn, the eighth getting the first colour again', async () => {
    const projectId = await newProject();
    const made = [];
    for (let i = 0; i < 8; i++) made.push(await createVehicle({ projectId, type: 'rov', modelAssetId: null }));
    expect(made.map((v) => [v.name, v.color])).toEqual([
      ...VEHICLE_COLORS.map((color, i) => [`Vehicle ${i + 1}`, color]),
      ['Vehicle 8', '#3b82f6'],
    ]);
    expect((await listVehicles(projectId)).map((v) => v.id)).toEqual(made.map((v) => v.id));
  });

  it('saves name, type, model and colour', async () => {
    const projectId = await newProject();
    const vehicle = await createVehicle({ projectId, name: 'Ship', type: 'rov', modelAssetId: null });
    await saveVehicle({ ...vehicle, name: 'Mother ship', type: 'vessel', color: '#f0d33c' });
    expect(await listVehicles(projectId)).toEqual([
      expect.objectContaining({ id: vehicle.id, name: 'Mother ship', type: 'vessel', color: '#f0d33c', modelAssetId: null }),
    ]);
  });

  it('fails with its text when the insert is refused', async () => {
    await expect(createVehicle({ projectId: 'no such project', type: 'rov', modelAssetId: null })).rejects.toThrow('Failed to create vehicle.');
  });

  it('creates "ROV 1" once, with a random id when another project owns "default"', async () => {
    const first = await newProject();
    const second = await newProject();
    const [own] = await ensureBootstrapVehicle(first);
    expect([own.id, own.name, own.type, own.color]).toEqual(['default', 'ROV 1', 'rov', '#3b82f6']);
    expect(await ensureBootstrapVehicle(first)).toEqual([own]);
    const [other] = await ensureBootstrapVehicle(second);
    expect(other.id).not.toBe('default');
    expect([other.name, other.projectId]).toEqual(['ROV 1', second]);
  });

  it('deletes a vehicle with its camera, wiring and footprints, keeping its tracks unassigned', async () => {
    const projectId = await newProject();
    const vehicle = await createVehicle({ projectId, type: 'rov', modelAssetId: null });
    await loadCameraConfig(vehicle.id);
    await ensureTelemetryWiring(vehicle, 0);
    await dbInsertTrace({ id: `trace-${vehicle.id}`, project_id: projectId, name: 'Dive 1', points: '[]', vehicle_id: vehicle.id });
    await deleteVehicle(vehicle.id);
    expect(await listVehicles(projectId)).toEqual([]);
    expect(await rows('SELECT * FROM sensors WHERE vehicle_id = $1', [vehicle.id])).toEqual([]);
    expect(await loadTelemetryWiring(vehicle.id)).toBeNull();
    expect(await dbSelectTrace(`trace-${vehicle.id}`)).toMatchObject({ name: 'Dive 1', vehicle_id: null });
  });

  it('duplicates without camera or wiring; the copy takes the default port of its position', async () => {
    const projectId = await newProject();
    const [rov] = await ensureBootstrapVehicle(projectId);
    await ensureTelemetryWiring(rov, 0);
    await loadCameraConfig(rov.id);
    const copy = await duplicateVehicle(rov);
    expect([copy.name, copy.color, copy.type]).toEqual(['ROV 1 copy', rov.color, 'rov']);
    expect(await loadTelemetryWiring(copy.id)).toBeNull();
    expect(await rows('SELECT * FROM sensors WHERE vehicle_id = $1', [copy.id])).toEqual([]);
    const position = (await listVehicles(projectId)).findIndex((v) => v.id === copy.id);
    expect((await ensureTelemetryWiring(copy, position)).transport).toEqual({ kind: 'udp', bindAddress: '0.0.0.0', port: 29501 });
  });
});

describe('telemetry wiring', () => {
  it('writes the default once and keeps the stored simulator when only the transport changes', async () => {
    const projectId = await newProject();
    const vehicle = await createVehicle({ projectId, type: 'rov', modelAssetId: null });
    expect(await loadTelemetryWiring(vehicle.id)).toBeNull();
    expect((await ensureTelemetryWiring(vehicle, -1)).transport.port).toBe(29500);
    const simulator = { route: { shape: 'circle' }, sendRateHz: 2 } as never;
    await saveTelemetryWiring({ vehicleId: vehicle.id, transport: { kind: 'udp', bindAddress: '0.0.0.0', port: 29500 }, simulator });
    await saveTelemetryWiring({ vehicleId: vehicle.id, transport: { kind: 'udp', bindAddress: '127.0.0.1', port: 30001 } });
    expect(await loadTelemetryWiring(vehicle.id)).toMatchObject({
      transport: { kind: 'udp', bindAddress: '127.0.0.1', port: 30001 },
      simulator,
    });
    expect((await ensureTelemetryWiring(vehicle, 5)).transport.port).toBe(30001);
  });
});

describe('cameras', () => {
  it('creates the default camera lazily and once', async () => {
    const projectId = await newProject();
    const vehicle = await createVehicle({ projectId, type: 'rov', modelAssetId: null });
    const camera = await loadCameraConfig(vehicle.id);
    expect(camera).toEqual({
      id: camera.id, vehicleId: vehicle.id, type: 'camera', name: 'Camera', enabled: true, focalLengthMm: 4,
      sensorWidthMm: 6.17, sensorHeightMm: 4.55, portType: 'flat', waterRefractiveIndex: 1.333,
      coverageVisible: true, fovConeVisible: true, mountTransform: { x: 0, y: 0, z: 0, headingDeg: 0, pitchDeg: -90, rollDeg: 0 },
    });
    expect(await loadCameraConfig(vehicle.id)).toEqual(camera);
    await expect(loadCameraConfig('no such vehicle')).rejects.toThrow('Failed to create sensor.');
  });

  it('reads an old row without the cone flag as shown, and saves without losing members it does not know', async () => {
    const projectId = await newProject();
    const vehicle = await createVehicle({ projectId, type: 'rov', modelAssetId: null });
    const mount = { x: 0.2, y: -0.1, z: -0.5, headingDeg: 0, pitchDeg: -60, rollDeg: 0 };
    await dbInsertSensor({
      id: `cam-${vehicle.id}`, vehicle_id: vehicle.id, sensor_type: 'camera', name: 'Bow camera',
      mount_transform: JSON.stringify(mount), config: JSON.stringify({ focalLengthMm: 6, coverageVisible: false, exposureLock: 'auto' }),
    });
    const camera = await loadCameraConfig(vehicle.id);
    expect(camera).toMatchObject({ name: 'Bow camera', focalLengthMm: 6, coverageVisible: false, fovConeVisible: true, mountTransform: mount });
    const { exposureLock: _dropped, ...known } = camera;
    await saveCameraConfig({ ...known, fovConeVisible: false } as typeof camera);
    const [row] = await rows('SELECT config FROM sensors WHERE id = $1', [camera.id]);
    expect(JSON.parse(String(row.config))).toMatchObject({ exposureLock: 'auto', fovConeVisible: false, focalLengthMm: 6 });
  });
});

describe('a damaged record', () => {
  it.each([
    ['config', 'camera'],
    ['mount_transform', 'camera'],
    ['transport', 'wiring'],
    ['simulator', 'wiring'],
  ])('names the vehicle and the column when %s does not parse', async (column, record) => {
    const projectId = await newProject();
    const vehicle = await createVehicle({ projectId, name: `Hull ${column}`, type: 'rov', modelAssetId: null });
    const good = { mount_transform: '{}', config: '{}', transport: '{"kind":"udp","bindAddress":"0.0.0.0","port":29500}', simulator: null };
    const damaged = { ...good, [column]: '{"focalLengthMm": 4,' };
    const expected = `Vehicle Hull ${column}: the stored ${column} is not valid JSON.`;
    if (record === 'camera') {
      await dbInsertSensor({ id: `c-${vehicle.id}`, vehicle_id: vehicle.id, sensor_type: 'camera', name: 'Camera', ...damaged });
      await expect(loadCameraConfig(vehicle.id)).rejects.toThrow(expected);
      const [row] = await rows('SELECT * FROM sensors WHERE vehicle_id = $1', [vehicle.id]);
      expect(() => cameraConfigFromRow(row as never, vehicle.name)).toThrow(expected);
    } else {
      await dbUpsertTelemetryWiring({ vehicle_id: vehicle.id, transport: damaged.transport, simulator: damaged.simulator, updated_at: 'now' });
      await expect(loadTelemetryWiring(vehicle.id)).rejects.toThrow(expected);
    }
  });
});
