import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { VehicleManager } from '../telemetry/vehicleManager';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import type { VehicleState } from '../vehicleState';
import { fleetRelnavSource } from './fleetRelnavSource';

const GGA = '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47';
const HDT = '$GPHDT,274.07,T*03';

beforeEach(() => vi.useFakeTimers({ now: 1_000_000 }));
afterEach(() => vi.useRealTimers());

async function fleet() {
  const link = new FakeUdpLink();
  const manager = new VehicleManager(() => null, () => null, { link });
  const rov = manager.addVehicle({ id: 'rov' });
  manager.addVehicle({ id: 'ship' });
  manager.addVehicle({ id: 'unlisted' });
  await rov.telemetrySource.start('127.0.0.1', 10110);
  link.message(10110, GGA, Date.now());
  link.message(10110, HDT, Date.now());
  const list = [
    { id: 'rov', type: 'rov' as const },
    { id: 'ship', type: 'vessel' as const },
    { id: 'gone', type: 'rov' as const },
  ];
  return { manager, rov, source: fleetRelnavSource(manager, () => list) };
}

describe('fleetRelnavSource', () => {
  it('lists the listed vehicles with a runtime, typed from the list, valid while receiving', async () => {
    const { source } = await fleet();
    expect(source.getVehicleIds()).toEqual(['rov', 'ship']);
    expect([source.getVehicleType('rov'), source.getVehicleType('ship'), source.getVehicleType('unlisted')]).toEqual(['rov', 'vessel', null]);
    expect([source.isPositionValid('rov'), source.isPositionValid('ship')]).toEqual([true, false]);
    expect(source.getLatestRawState('rov')!.lat).toBeCloseTo(48.1173, 4);
    // Silent past the stale delay.
    vi.advanceTimersByTime(2100);
    expect(source.isPositionValid('rov')).toBe(false);
  });

  it("reads the replayer while the runtime marks a replay, valid while it has a state", async () => {
    const { source, rov } = await fleet();
    const replayed = { vehicleId: 'rov', lat: 1, lon: 2, source: 'replay' } as VehicleState;
    vi.spyOn(rov, 'replayingTraceId').mockReturnValue('t1');
    const state = vi.spyOn(rov.replayer, 'getRenderState').mockReturnValue(replayed);
    expect([source.getRenderState('rov'), source.getLatestRawState('rov'), source.isPositionValid('rov')]).toEqual([replayed, replayed, true]);
    state.mockReturnValue(null);
    expect(source.isPositionValid('rov')).toBe(false);
  });
});
