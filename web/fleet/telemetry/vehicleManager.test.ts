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

describe('the runtime track recorder', () => {
  it('checkpoints only for a vehicle that came with its project, and stops before the coverage', () => {
    vi.useFakeTimers();
    const fleet = new VehicleManager(() => null, () => null, { link: new FakeUdpLink() });
    const order: string[] = [];
    const runtime = fleet.addVehicle({ id: 'a' });
    runtime.recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
    runtime.recorder.start();
    for (const [name, part] of [['broadcaster', runtime.broadcaster], ['recorder', runtime.recorder], ['coverage', runtime.coverageRecorder]] as const) {
      const method = name === 'broadcaster' ? 'stop' : 'dispose';
      const original = (part as unknown as Record<string, () => void>)[method].bind(part);
      (part as unknown as Record<string, () => void>)[method] = () => {
        order.push(name);
        original();
      };
    }
    fleet.removeVehicle('a');
    expect(order).toEqual(['broadcaster', 'recorder', 'coverage']);
    expect(runtime.recorder.isRecording()).toBe(false);
  });
});
