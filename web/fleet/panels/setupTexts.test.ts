import { describe, expect, it } from 'vitest';
import type { VehicleState } from '../vehicleState';
import { broadcasterStatusText, lastSentTexts } from './broadcastTexts';
import { fieldOfViewInAir, flatPortLimitDeg, forwardOfZ, vignettingText, zOfForward } from './cameraOptics';
import { MONITOR_OUTCOME, clockText, monitorHeading } from './monitorTexts';

const state = (over: Partial<VehicleState> = {}): VehicleState => ({
  vehicleId: 'a', timestamp: 0, lat: -33.123456, lon: -151.000004, depth: 42.26, hasDepth: true, headingDeg: 12.4,
  pitchDeg: null, rollDeg: null, speedKn: 1.255, source: 'manual', ...over,
});

describe('the broadcast summary and last sent', () => {
  it.each([
    [true, { targetHost: '127.0.0.1', targetPort: 29501, sendRateHz: 1 }, '127.0.0.1:29501 · 1 Hz'],
    [true, { targetHost: '10.0.0.9', targetPort: 10110, sendRateHz: 0.5 }, '10.0.0.9:10110 · 0.5 Hz'],
    [true, { targetHost: 'plotter', targetPort: 1, sendRateHz: 10 }, 'plotter:1 · 10 Hz'],
    [true, { targetHost: 'plotter', targetPort: 1, sendRateHz: 0.1 + 0.2 }, 'plotter:1 · 0.3 Hz'],
    [false, { targetHost: '10.0.0.9', targetPort: 10110, sendRateHz: 0.5 }, 'Off'],
    [true, null, 'Off'],
  ])('running %s with %j reads %s', (running, config, text) => {
    expect(broadcasterStatusText(running, config)).toBe(text);
  });

  it.each([
    ['negative latitude and longitude', state(), { latLon: '-33.12346, -151.00000', depth: '42.3 m', heading: '12°', speed: '1.25 kn' }],
    ['no speed, heading rounded then wrapped', state({ speedKn: null, headingDeg: 359.6 }), { heading: '0°', speed: '—' }],
    ['no depth sent as 0.0', state({ hasDepth: false, depth: 0 }), { depth: '0.0 m' }],
  ])('%s', (_name, s, expected) => {
    expect(lastSentTexts(s)).toMatchObject(expected);
  });
});

describe('camera optics', () => {
  it.each([
    [6.17, 4, 75],
    [6.17, 0, 180],
    [36, 50, 40],
  ])('a %s mm sensor behind %s mm sees %s° in air', (width, focal, fov) => {
    expect(fieldOfViewInAir(width, focal)).toBe(fov);
  });

  const camera = { portType: 'flat', focalLengthMm: 3, sensorWidthMm: 6.17, sensorHeightMm: 4.55, waterRefractiveIndex: 1.333 };
  it.each([
    ['a 3 mm lens behind a flat port', camera, 97],
    ['a 4 mm lens behind a flat port', { ...camera, focalLengthMm: 4 }, null],
    ['a 3 mm lens behind a dome', { ...camera, portType: 'dome' }, null],
    ['no port at all', { ...camera, portType: 'none' }, null],
  ])('%s vignettes up to %s', (_name, c, limit) => {
    expect(flatPortLimitDeg(c)).toBe(limit);
  });

  it('names the flat port limit in the hint', () => {
    expect(vignettingText(97)).toContain('(max ~97°)');
  });

  it.each([
    [0, 0],
    [0.25, -0.25],
    [-0, 0],
    [-1.5, 1.5],
  ])('z = %s shows forward %s, and back', (z, forward) => {
    expect(Object.is(forwardOfZ(z), forward)).toBe(true);
    expect(Object.is(zOfForward(forward), z === 0 ? 0 : z)).toBe(true);
  });
});

describe('monitor texts', () => {
  it('names every outcome', () => {
    expect(MONITOR_OUTCOME).toEqual({ ok: 'OK', 'checksum-error': 'Checksum', malformed: 'Malformed', unsupported: 'Unsupported' });
  });

  it.each([
    [new Date(2026, 5, 1, 0, 5, 9), '00:05:09'],
    [new Date(2026, 5, 1, 13, 0, 0), '13:00:00'],
    [new Date(2026, 5, 1, 23, 59, 59, 999), '23:59:59'],
  ])('receive time %s reads %s on a 24-hour clock', (at, text) => {
    expect(clockText(at.getTime())).toBe(text);
  });

  it.each([
    [0, 'No messages received yet.'],
    [3, 'Last 3 raw messages received (newest first), whether or not they parsed successfully.'],
  ])('%s messages', (n, text) => {
    expect(monitorHeading(n)).toBe(text);
  });
});
