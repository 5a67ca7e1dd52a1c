import { describe, expect, it } from 'vitest';
import type { EnuProjector } from '../../geo';
import type { VehicleState } from '../../fleet/vehicleState';
import { CoverageRecorder, type CoverageCamera } from './CoverageRecorder';

// Degrees read as metres, so speeds and gaps are exact: (lon, lat, elevation) -> (x = lon, y = elevation, z = −lat).
const metricProjector = { toSceneLocal: (lon: number, lat: number, elevation: number) => [lon, elevation, -lat] } as unknown as EnuProjector;

const camera: CoverageCamera = {
  optics: { focalLengthMm: 4, sensorWidthMm: 6.17, sensorHeightMm: 4.55, portType: 'flat', waterRefractiveIndex: 1.333 },
  mount: { x: 0, y: 0, z: 0, headingDeg: 0, pitchDeg: -90, rollDeg: 0 },
  fovConeVisible: true,
};

function rig() {
  const clock = { now: 1_000_000 };
  const timer = { tick: null as (() => void) | null, setInterval: (tick: () => void) => ((timer.tick = tick), 1), clearInterval: () => (timer.tick = null) };
  const state: VehicleState = {
    vehicleId: 'rov', timestamp: 0, lat: 0, lon: 0, depth: 40, hasDepth: true, headingDeg: 0, pitchDeg: null, rollDeg: null, speedKn: null, source: 'GGA',
  };
  const recorder = new CoverageRecorder({ now: () => clock.now, timer });
  recorder.setStateProvider(() => state);
  recorder.setValidityProvider(() => true);
  recorder.setProjectorProvider(() => metricProjector);
  recorder.setCameraConfigProvider(() => camera);
  recorder.setSampleHeight(() => -50);
  const fire = (afterMs: number, eastM = 0) => {
    clock.now += afterMs;
    state.lon += eastM;
    timer.tick!();
  };
  return { recorder, state, clock, timer, fire };
}

describe('CoverageRecorder', () => {
  it('skips a tick with the first reason that holds, forgetting the last sample, and keeps one stats object between changes', () => {
    const { recorder, state, fire } = rig();
    // Everything missing at first; each tick mends one more thing, so the next reason in order shows.
    const ok = { state: false, valid: false, projector: false, camera: false, seabed: -Infinity };
    recorder.setStateProvider(() => (ok.state ? state : null));
    recorder.setValidityProvider(() => ok.valid);
    recorder.setProjectorProvider(() => (ok.projector ? metricProjector : null));
    recorder.setCameraConfigProvider(() => (ok.camera ? camera : null));
    // 1,000 m above the seabed the view is wider than 500 m.
    recorder.setSampleHeight(() => (ok.seabed === -Infinity ? null : ok.seabed));
    recorder.start(0);
    const seen = [recorder.getStats().lastSkipReason];
    const mend = [() => (ok.state = true), () => (ok.valid = true), () => (ok.projector = true), () => (ok.camera = true), () => (ok.seabed = -1040)];
    for (const fix of mend) {
      fix();
      fire(500);
      seen.push(recorder.getStats().lastSkipReason);
    }
    expect(seen).toEqual(['no-state', 'invalid-nav', 'no-projector', 'no-camera-config', 'no-footprint', 'footprint-too-large']);
    const stats = recorder.getStats();
    expect(recorder.getStats()).toBe(stats);
    expect(Object.isFrozen(stats)).toBe(true);
    expect(stats).toMatchObject({ tickAttempts: 6, emittedCount: 0, lastSampleAtMs: null });

    ok.seabed = -50;
    fire(500);
    fire(500);
    ok.valid = false;
    fire(500);
    ok.valid = true;
    fire(500);
    // A skip between two samples breaks the swept area.
    expect(recorder.drainPending().map((f) => [f.seq, f.connectedToPrev])).toEqual([[0, false], [1, true], [2, false]]);
    expect(recorder.getStats()).not.toBe(stats);
    expect(recorder.getStats()).toMatchObject({ tickAttempts: 10, emittedCount: 3, lastSkipReason: null });
  });

  it.each([
    [2900, 1, true],
    [3100, 1, false],
    [4000, 0, false],
    [1000, 49, true],
    [1000, 51, false],
    [0, 0, false],
  ])('connects a sample %i ms and %i m/s after the last one: %s', (gapMs, speed, connected) => {
    const { recorder, fire } = rig();
    recorder.start(0);
    fire(gapMs, (speed * gapMs) / 1000);
    expect(recorder.drainPending().map((f) => f.connectedToPrev)).toEqual([false, connected]);
  });

  it('numbers a run from the seq it starts with and samples at once', () => {
    const { recorder, fire, clock } = rig();
    recorder.start(143);
    expect(recorder.isRecording()).toBe(true);
    fire(500, 1);
    const [first, second] = recorder.drainPending();
    expect(first).toMatchObject({ seq: 143, timestampMs: clock.now - 500, connectedToPrev: false });
    expect(second.seq).toBe(144);
    expect(second.corners).toHaveLength(4);
    for (const [, y] of second.corners) expect(y).toBeCloseTo(-50, 3);
    recorder.stop();
    expect(recorder.isRecording()).toBe(false);
    recorder.start(250);
    expect(recorder.drainPending()).toEqual([expect.objectContaining({ seq: 250, connectedToPrev: false })]);
    expect(recorder.getStats()).toMatchObject({ tickAttempts: 1, emittedCount: 1 });
  });

  it('hands each sample on, and takes back footprints a failed write returns ahead of newer ones', () => {
    const { recorder, fire } = rig();
    const sampled: number[] = [];
    recorder.setOnSample((f) => sampled.push(f.seq));
    recorder.start(10);
    fire(500);
    fire(500);
    const drained = recorder.drainPending();
    fire(500);
    recorder.returnPending(drained.slice(1));
    expect(recorder.drainPending().map((f) => f.seq)).toEqual([11, 12, 13]);
    expect(recorder.drainPending()).toEqual([]);
    expect(sampled).toEqual([10, 11, 12, 13]);
  });
});
