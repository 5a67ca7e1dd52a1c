import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createTelemetryRegistry } from '../nmea/telemetryParsers';
import type { VehicleState } from '../vehicleState';
import { broadcastSentences, degreesMinutesText } from './broadcastSentences';
import { NmeaBroadcaster, NO_STATE_TEXT } from './nmeaBroadcaster';

const state = (over: Partial<VehicleState> = {}): VehicleState => ({
  vehicleId: 'rov', timestamp: 0, lat: -33.5, lon: 151.25, depth: 42.26, hasDepth: true, headingDeg: 274.5,
  pitchDeg: null, rollDeg: null, speedKn: 2.5, source: 'PVLM', ...over,
});
// 2026-12-19 09:05:07.896 UTC
const NOW = Date.UTC(2026, 11, 19, 9, 5, 7, 896);

describe('broadcast sentences', () => {
  it('writes the four sentences of a state, checksummed, in order', () => {
    expect(broadcastSentences(state(), NOW)).toEqual([
      '$GPGGA,090507.89,3330.0000,S,15115.0000,E,1,08,1.0,0.0,M,,M,,*6E',
      '$GPHDT,274.50,T*01',
      '$GPVTG,274.50,T,,M,2.500,N,4.630,K,A*3F',
      '$SDDPT,42.3,0.0*62',
    ]);
  });

  it('sends 0.000 knots without a speed and 0.0 without a depth', () => {
    const [, , vtg, dpt] = broadcastSentences(state({ speedKn: null, hasDepth: false, depth: 0, headingDeg: 10 }), NOW);
    expect(vtg.startsWith('$GPVTG,10.00,T,,M,0.000,N,0.000,K,A*')).toBe(true);
    expect(dpt.startsWith('$SDDPT,0.0,0.0*')).toBe(true);
  });

  it.each([
    [5 + 5.5 / 60, 2, '0505.5000'],
    [48.1173, 2, '4807.0380'],
    [0.99999999, 2, '0100.0000'],
    [-179.999999999, 3, '18000.0000'],
    [7.25, 3, '00715.0000'],
  ] as const)('writes %s as %s', (value, digits, text) => {
    expect(degreesMinutesText(value, digits)).toBe(text);
  });

  it('reads back through the telemetry parser', () => {
    const registry = createTelemetryRegistry();
    expect(broadcastSentences(state({ headingDeg: 120 }), NOW).map((s) => registry.parse(s).kind)).toEqual(['ok', 'ok', 'ok', 'ok']);
  });
});

describe('the broadcaster', () => {
  beforeEach(() => vi.useFakeTimers());
  afterEach(() => vi.useRealTimers());

  it('says when there is nothing to send, and ends a step at the first failed send', async () => {
    let current: VehicleState | null = null;
    const sent: string[] = [];
    let fail = false;
    const send = async (_h: string, _p: number, text: string) => {
      if (fail && sent.length >= 1) throw 'Failed to send to 10.0.0.9:29501: Network is unreachable (os error 101)';
      sent.push(text);
    };
    const broadcaster = new NmeaBroadcaster(() => current, send, () => NOW);
    broadcaster.start({ targetHost: '10.0.0.9', targetPort: 29501, sendRateHz: 2 });
    expect(broadcaster.getLastError()).toBe(NO_STATE_TEXT);
    current = state();
    fail = true;
    await vi.advanceTimersByTimeAsync(500);
    expect(sent).toHaveLength(1);
    expect(broadcaster.getLastError()).toBe('Failed to send to 10.0.0.9:29501: Network is unreachable (os error 101)');
    expect(broadcaster.getLastTick()).toBeNull();
    fail = false;
    await vi.advanceTimersByTimeAsync(500);
    expect([sent.length, broadcaster.getLastError(), broadcaster.getLastTick()]).toEqual([5, null, current]);
    broadcaster.stop();
    expect(broadcaster.isRunning()).toBe(false);
  });

  it('keeps the config of its last broadcast after a stop, and starts the next with nothing sent', async () => {
    let current: VehicleState | null = state();
    const broadcaster = new NmeaBroadcaster(() => current, async () => undefined);
    expect(broadcaster.getConfig()).toBeNull();
    const config = { targetHost: '10.0.0.9', targetPort: 10110, sendRateHz: 0.5 };
    broadcaster.start(config);
    await vi.advanceTimersByTimeAsync(0);
    expect([broadcaster.getConfig(), broadcaster.getLastTick()]).toEqual([config, current]);
    broadcaster.stop();
    expect([broadcaster.isRunning(), broadcaster.getConfig()]).toEqual([false, config]);
    current = null;
    broadcaster.start({ ...config, targetPort: 10111 });
    expect([broadcaster.getConfig()?.targetPort, broadcaster.getLastTick(), broadcaster.getLastError()]).toEqual([10111, null, NO_STATE_TEXT]);
    broadcaster.stop();
  });
});
