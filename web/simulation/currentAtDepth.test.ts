import { describe, expect, it } from 'vitest';
import { currentAtDepth } from './currentAtDepth';
import { defaultSimulationSettings, type CourantsSettings } from './simulationSettings';

const base = defaultSimulationSettings.courants;
const on = (over: Partial<CourantsSettings> = {}): CourantsSettings => ({ ...base, actif: true, ...over });
const surface = { est: 0.5, nord: 0 };
const bottom = { est: 0.2 * Math.sin((120 * Math.PI) / 180), nord: 0.2 * Math.cos((120 * Math.PI) / 180) };
const tide = (over: object) => ({ ...base.maree, actif: true, ...over });
const quarterPeriod = 745 * 60 * 0.25;

describe('currentAtDepth', () => {
  it.each([
    { name: 'currents off, speeds set', courants: { ...base, actif: false }, f: 1, t: 0, want: { est: 0, nord: 0 } },
    { name: 'at the surface', courants: on(), f: 1, t: 0, want: surface },
    { name: 'above the surface', courants: on(), f: 3, t: 0, want: surface },
    { name: 'at the seabed', courants: on(), f: 0, t: 0, want: bottom },
    { name: 'below the seabed', courants: on(), f: -2, t: 0, want: bottom },
    {
      name: 'halfway',
      courants: on(),
      f: 0.5,
      t: 0,
      want: { est: (surface.est + bottom.est) / 2, nord: (surface.nord + bottom.nord) / 2 },
    },
    { name: 'setting south', courants: on({ surface: { vitesse: 1, direction: 180 } }), f: 1, t: 0, want: { est: 0, nord: -1 } },
    { name: 'tide at its peak', courants: on({ maree: tide({}) }), f: 1, t: quarterPeriod, want: { est: 0.8, nord: 0 } },
    { name: 'tide at its trough, amplitude 1', courants: on({ maree: tide({ amplitude: 1 }) }), f: 1, t: 3 * quarterPeriod, want: { est: 0, nord: 0 } },
    { name: 'tide on, period 0', courants: on({ maree: tide({ periodeMin: 0 }) }), f: 1, t: quarterPeriod, want: surface },
    { name: 'tide off', courants: on({ maree: { ...base.maree, actif: false } }), f: 1, t: quarterPeriod, want: surface },
    {
      name: 'stored values that are not finite numbers, at their defaults',
      courants: on({
        surface: { vitesse: Number.NaN, direction: 'east' as unknown as number },
        maree: tide({ periodeMin: Infinity, amplitude: null as unknown as number }),
      }),
      f: 1,
      t: quarterPeriod,
      want: { est: 0.8, nord: 0 },
    },
  ])('$name', ({ courants, f, t, want }) => {
    const got = currentAtDepth(courants, f, t);
    expect(got.est).toBeCloseTo(want.est, 9);
    expect(got.nord).toBeCloseTo(want.nord, 9);
  });
});
