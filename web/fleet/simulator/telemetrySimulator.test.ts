import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createEnuProjector } from '../../geo';
import { createTelemetryRegistry } from '../nmea/telemetryParsers';
import type { SimulatorConfig } from './simulatorConfig';
import { NO_TERRAIN_TEXT, TelemetrySimulator } from './telemetrySimulator';

const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
const registry = createTelemetryRegistry();

const config = (over: Partial<SimulatorConfig> = {}): SimulatorConfig => ({
  route: { shape: 'lawnmower', centerX: 0, centerZ: 0, radiusX: 50, radiusZ: 0.5, pointCount: 8, laneSpacing: 1 },
  depthMode: { kind: 'constant-depth', depthMeters: 20 },
  speedMetersPerSecond: 5,
  sendRateHz: 1,
  targetHost: '127.0.0.1',
  targetPort: 29500,
  ...over,
});

let sent: string[];
let send: (host: string, port: number, text: string) => Promise<void>;
beforeEach(() => {
  vi.useFakeTimers();
  sent = [];
  send = async (_h, _p, text) => void sent.push(text);
});
afterEach(() => vi.useRealTimers());

describe('the telemetry simulator', () => {
  it('sends PVLM sentences the parser reads back, counting seq and moving along the route', async () => {
    const sim = new TelemetrySimulator(() => projector, () => null, send);
    sim.start(config());
    await vi.advanceTimersByTimeAsync(2000);
    sim.stop();
    expect(sent).toHaveLength(3);
    expect(sent[0]).toMatch(/^\$PVLM,0,,43\.\d{6},4\.\d{6},20\.00,90\.0,0\.0,0\.0,9\.72\*[0-9A-F]{2}$/);
    const parsed = sent.map((s) => registry.parse(s));
    expect(parsed.map((p) => p.kind)).toEqual(['ok', 'ok', 'ok']);
    const lons = parsed.map((p) => (p.kind === 'ok' ? p.fields.lon! : NaN));
    expect(lons[1]).toBeGreaterThan(lons[0]);
    expect(sent.map((s) => s.split(',')[1])).toEqual(['0', '1', '2']);
    expect(sim.getLastTick()).toMatchObject({ depth: 20, headingDeg: 90, distanceMeters: 15 });
    expect(sim.isRunning()).toBe(false);
  });

  it('turns back at the end of an open route: at L + 5 it is at L − 5, heading the other way', async () => {
    const sim = new TelemetrySimulator(() => projector, () => null, send);
    // Two lanes of 100 m joined by 1 m: L = 201, driven L + 5 in one step.
    sim.start(config({ speedMetersPerSecond: 201 + 5 }));
    sim.stop();
    expect(sim.getLastTick()).toMatchObject({ headingDeg: 90, distanceMeters: 201 - 5 });
    await sim.step();
    // On the second lane, which runs west, now driven back east.
    expect(sim.getLastTick()?.headingDeg).toBe(90);
    expect(registry.parse(sent[1])).toMatchObject({ kind: 'ok', fields: { headingDeg: 90 } });
    // 196 − 206 goes below the start and reflects again.
    expect(sim.getLastTick()?.distanceMeters).toBe(10);
  });

  it('sends minus the elevation of the converted point and pitches from the seabed 2 m ahead', async () => {
    const rising = (x: number) => -100 + x * 0.5;
    const sim = new TelemetrySimulator(() => createEnuProjector({ lon: 5, lat: 43, elevation: -40 }), rising, send);
    sim.start(config({ depthMode: { kind: 'terrain-following', altitudeAboveSeabedMeters: 10, fallbackDepthMeters: 5 } }));
    sim.stop();
    const fields = sent[0].split(',');
    // Pose depth 90 + 50 * 0.5 ... at x = −50: seabed −125, depth 115; the frame sits 40 m down.
    expect(Number(fields[5])).toBeCloseTo(155, 1);
    expect(Number(fields[7])).toBeCloseTo((Math.atan(0.5) * 180) / Math.PI, 1);
    expect(sim.getLastTick()?.depth).toBe(115);
  });

  it('reports a missing terrain and a failed send, and keeps going at its rate', async () => {
    let current: typeof projector | null = null;
    const failing = async () => {
      throw 'Failed to send to nosuch.invalid:29500: Name or service not known';
    };
    const sim = new TelemetrySimulator(() => current, () => null, failing);
    sim.start(config({ targetHost: 'nosuch.invalid' }));
    expect(sim.getLastError()).toBe(NO_TERRAIN_TEXT);
    current = projector;
    await vi.advanceTimersByTimeAsync(1000);
    expect(sim.getLastError()).toBe('Failed to send to nosuch.invalid:29500: Name or service not known');
    expect(sim.isRunning()).toBe(true);
    sim.stop();
  });
});
