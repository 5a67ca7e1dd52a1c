import { afterEach, describe, expect, it, vi } from 'vitest';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import { VehicleManager } from './vehicleManager';
import type { Trace } from '../../dives/recording';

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

function oneMinuteTrace(): Trace {
  const start = Date.UTC(2026, 2, 5, 14, 0, 0);
  const points = Array.from({ length: 61 }, (_, i) => ({
    timestamp: start + i * 1000,
    lat: 43.1 + i * 0.0001,
    lon: 5.9,
    depth: 40,
    headingDeg: 45,
    pitchDeg: null,
    rollDeg: null,
    speedKn: 0.5,
  }));
  return { id: 't1', projectId: 'p1', vehicleId: 'a', name: 'Dive 03', points, videoPath: null, videoOffsetMs: null, videoSourceKind: null, createdAt: '2026-03-05T14:00:00.000Z' };
}

describe('the runtime replay', () => {
  function replayingFleet() {
    vi.useFakeTimers();
    let now = Date.UTC(2026, 2, 5, 15, 0, 0);
    const link = new FakeUdpLink();
    const fleet = new VehicleManager(() => null, () => null, { link, now: () => now });
    const runtime = fleet.addVehicle({ id: 'a' });
    runtime.telemetrySource.setTestPosition(10, 20, 5, 90);
    runtime.broadcaster.start({ targetHost: '127.0.0.1', targetPort: 29501, sendRateHz: 1 });
    const trace = oneMinuteTrace();
    const lastGga = () => link.sent.map((s) => s.message).filter((m) => m.includes('GGA')).at(-1) ?? '';
    return { fleet, runtime, trace, lastGga, advance: (ms: number) => (now += ms) };
  }

  it('broadcasts the replayed track while marked and the live state after stopReplay', async () => {
    const { runtime, trace, lastGga, advance } = replayingFleet();
    runtime.replayTrack(trace);
    expect(runtime.replayingTraceId()).toBe('t1');
    advance(30_000);
    await runtime.broadcaster.step();
    expect(runtime.broadcaster.getLastTick()).toMatchObject({ source: 'replay', lat: trace.points[30].lat });
    expect(lastGga()).toContain(',4306.');
    runtime.stopReplay();
    await runtime.broadcaster.step();
    expect(runtime.replayingTraceId()).toBeNull();
    expect(runtime.broadcaster.getLastTick()).toMatchObject({ source: 'manual', lat: 10 });
    expect(lastGga()).toContain(',1000.');
  });

  it('stays marked at the end, holding the last position', () => {
    const { runtime, trace, advance } = replayingFleet();
    runtime.replayTrack(trace);
    advance(3_600_000);
    expect(runtime.drawnState()!.lat).toBe(trace.points[60].lat);
    expect(runtime.replayer.isPlaying()).toBe(false);
    expect(runtime.replayingTraceId()).toBe('t1');
  });

  it('stops every part in order when the vehicle goes', () => {
    const { fleet, runtime, trace } = replayingFleet();
    runtime.replayTrack(trace);
    const order: string[] = [];
    const parts = [
      ['simulator', runtime.simulator, 'stop'],
      ['broadcaster', runtime.broadcaster, 'stop'],
      ['replayer', runtime.replayer, 'dispose'],
      ['recorder', runtime.recorder, 'dispose'],
      ['coverage', runtime.coverageRecorder, 'dispose'],
      ['telemetry', runtime.telemetrySource, 'dispose'],
    ] as const;
    for (const [name, part, method] of parts) {
      vi.spyOn(part as unknown as Record<string, () => void>, method).mockImplementation(() => void order.push(name));
    }
    fleet.removeVehicle('a');
    expect(order).toEqual(parts.map(([name]) => name));
  });
});
