import { afterEach, describe, expect, it, vi } from 'vitest';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import { VehicleManager } from './vehicleManager';

afterEach(() => vi.useRealTimers());

describe('vehicle runtimes', () => {
  it('give each vehicle a coverage recorder that stops with the runtime', () => {
    vi.useFakeTimers();
    const fleet = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
    const [a, b] = [fleet.addVehicle({ id: 'a' }), fleet.addVehicle({ id: 'b' })];
    expect(a.coverageRecorder).not.toBe(b.coverageRecorder);
    a.coverageRecorder.start(0);
    b.coverageRecorder.start(0);
    fleet.removeVehicle('a');
    expect(a.coverageRecorder.isRecording()).toBe(false);
    expect(b.coverageRecorder.isRecording()).toBe(true);
    fleet.dispose();
    expect(b.coverageRecorder.isRecording()).toBe(false);
    expect(() => fleet.addVehicle({ id: 'b' })).toThrow('VehicleManager.addVehicle: vehicle "b" already exists.');
  });
});
