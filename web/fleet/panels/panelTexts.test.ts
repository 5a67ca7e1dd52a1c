import { describe, expect, it } from 'vitest';
import type { VehicleState } from '../vehicleState';
import { instrumentTexts, WAITING_FOR_FIX } from './instruments';
import { attitudeText, committedTransport, headingText, linksLegend, positionText, sizeText } from './panelTexts';

const state = (over: Partial<VehicleState> = {}): VehicleState => ({
  vehicleId: 'a', timestamp: 0, lat: 48.1173, lon: -11.5, depth: 42.26, hasDepth: true, headingDeg: 12.4,
  pitchDeg: null, rollDeg: null, speedKn: 1.25, source: 'GGA', ...over,
});
// The frame's up is y: a vehicle at depth d stands at y = −d; the seabed here is at −50 m.
const projector = { toSceneLocal: (lon: number, lat: number, elevation: number) => [lon, elevation, -lat] };
const seabed = (height: number | null) => () => height;

describe('instrument texts', () => {
  it.each([
    ['with a seabed', state(), seabed(-50), { depth: '42.3 m', altitude: '7.7 m', heading: '12°', speed: '1.3 kn', noDepth: false }],
    ['outside the seabed', state(), seabed(null), { altitude: 'n/a' }],
    ['without terrain', state(), null, { altitude: 'n/a' }],
    ['without depth', state({ hasDepth: false, depth: 0, speedKn: null }), seabed(-50), { depth: '—', altitude: '—', speed: '—', noDepth: true }],
    ['heading rounded then wrapped', state({ headingDeg: 359.6 }), null, { heading: '0°' }],
  ])('%s', (_name, s, sampler, expected) => {
    expect(instrumentTexts(s, projector, sampler)).toMatchObject(expected);
  });

  it('reads "—" and waits for a fix without a state', () => {
    expect(instrumentTexts(null, projector, seabed(0))).toMatchObject({ depth: '—', altitude: '—', heading: '—', speed: '—', position: WAITING_FOR_FIX, attitude: '' });
  });

  it('reads altitude n/a without a projector', () => {
    expect(instrumentTexts(state(), null, seabed(-50)).altitude).toBe('n/a');
  });
});

describe('position, attitude and heading', () => {
  it.each([
    [48.1173, -11.5, '48.11730° N  11.50000° W'],
    [-0.000001, 170.25, '0.00000° S  170.25000° E'],
  ])('%f, %f', (lat, lon, text) => expect(positionText(lat, lon)).toBe(text));

  it.each([
    [-2.5, null, 'pitch \u22122.5°'],
    [1, -0.04, 'pitch 1.0° · roll 0.0°'],
    [null, 3.25, 'roll 3.3°'],
    [null, null, ''],
  ])('pitch %s roll %s', (pitch, roll, text) => expect(attitudeText(pitch, roll)).toBe(text));

  it.each([[359.6, '0°'], [359.4, '359°'], [-0.4, '0°'], [360, '0°']])('heading %f', (h, text) => expect(headingText(h)).toBe(text));
});

describe('size and legend', () => {
  it.each([[1, '1.0×'], [0.2, '0.2×'], [4.95, '5.0×']])('size %f', (v, text) => expect(sizeText(v)).toBe(text));

  it('joins distinct bind addresses', () => {
    const tail = '. Accepts GGA, RMC, VTG, HDT, DPT, PVLM. Click a port to change it.';
    expect(linksLegend(['0.0.0.0', '0.0.0.0'])).toBe(`Listening on 0.0.0.0${tail}`);
    expect(linksLegend(['0.0.0.0', '127.0.0.1', '0.0.0.0'])).toBe(`Listening on 0.0.0.0 and 127.0.0.1${tail}`);
  });
});

describe('the port editor commit', () => {
  const current = { kind: 'udp' as const, bindAddress: '0.0.0.0', port: 29500 };
  it.each([
    ['spaces give any address', '   ', 29501, { kind: 'udp', bindAddress: '0.0.0.0', port: 29501 }],
    ['trimmed address', ' 127.0.0.1 ', 29500, { kind: 'udp', bindAddress: '127.0.0.1', port: 29500 }],
    ['unchanged saves nothing', ' ', 29500, null],
    ['not a port', '', 70000, null],
    ['not whole', '', 29500.5, null],
  ])('%s', (_name, address, port, expected) => expect(committedTransport(current, address, port)).toEqual(expected));
});
