import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { dbInsertProject, dbInsertVehicle, dbSelectTraceCheckpoints } from '../../data';
import { nodeHost } from '../../data/testing';
import { checkpointStore, listTraces } from '../../dives/recording';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import type { VehicleState } from '../vehicleState';
import { VehicleManager } from './vehicleManager';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());
afterEach(() => vi.useRealTimers());

const state = (): VehicleState => ({
  vehicleId: 'rov-a',
  timestamp: Date.now(),
  lat: 43.1,
  lon: 5.9,
  depth: 40,
  hasDepth: true,
  headingDeg: 90,
  pitchDeg: null,
  rollDeg: null,
  speedKn: null,
  source: 'GGA',
});

describe('a runtime removed while its recorder runs', () => {
  it('leaves the rows behind, and the next listing recovers the dive with its vehicle', async () => {
    const projectId = (await dbInsertProject('Survey', '')).id;
    await dbInsertVehicle({ id: 'rov-a', project_id: projectId, name: 'ROV A', type: 'rov', model_asset_id: null, color: '#3b82f6' });
    vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'Date'] });
    const fleet = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
    const runtime = fleet.addVehicle({ id: 'rov-a', projectId });
    runtime.recorder.setStateProvider(state);
    runtime.recorder.start();
    vi.advanceTimersByTime(8000);
    fleet.removeVehicle('rov-a');
    vi.useRealTimers();
    await checkpointStore.settleReleased();
    const rows = await dbSelectTraceCheckpoints<{ seq: number; points: string }>(projectId);
    expect(rows.map((r) => [r.seq, JSON.parse(r.points).length])).toEqual([[0, 6], [1, 3]]);
    const traces = await listTraces(projectId);
    expect(traces).toMatchObject([{ vehicleId: 'rov-a', name: expect.stringMatching(/^Recovered dive · \d{4}-\d\d-\d\d \d\d:\d\d$/) }]);
    expect(traces[0].points).toHaveLength(9);
    expect(await dbSelectTraceCheckpoints(projectId)).toEqual([]);
  });
});
