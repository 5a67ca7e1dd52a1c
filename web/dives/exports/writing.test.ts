import { describe, expect, it } from 'vitest';
import { fixedNumber, gapRuns, isoTime, roundedNumber } from './writing';
import { samples } from '../testing/traceFixtures';

describe('number writing', () => {
  it.each([
    { value: 12.5, decimals: 2, text: '12.5' },
    { value: -12.5, decimals: 2, text: '-12.5' },
    // 12.345 is stored a hair above; the nearest of the stored value wins, as toFixed reads it.
    { value: -12.345, decimals: 2, text: '-12.35' },
    { value: 1.005, decimals: 2, text: '1' },
    { value: 0.125, decimals: 2, text: '0.13' },
    { value: -0.125, decimals: 2, text: '-0.13' },
    { value: 179.99999996, decimals: 7, text: '180' },
    { value: -179.123456789, decimals: 7, text: '-179.1234568' },
    { value: -0.00000004, decimals: 7, text: '0' },
    { value: -0, decimals: 2, text: '0' },
    { value: 0.0000012, decimals: 7, text: '0.0000012' },
    { value: 100, decimals: 2, text: '100' },
    { value: Number.NaN, decimals: 7, text: '0' },
    { value: Number.NEGATIVE_INFINITY, decimals: 2, text: '0' },
  ])('$value to $decimals decimals is $text', ({ value, decimals, text }) => {
    expect(fixedNumber(value, decimals)).toBe(text);
    expect(Object.is(roundedNumber(value, decimals), Number(text))).toBe(true);
  });

  it('rounds as a number exactly as it rounds as text', () => {
    let seed = 7;
    const random = () => ((seed = (seed * 16807) % 2147483647) / 2147483647);
    for (let i = 0; i < 20_000; i += 1) {
      const [value, decimals] = i % 3 === 2 ? [(random() - 0.2) * 11_000, 2] : [(random() - 0.5) * 360, 7];
      const rounded = roundedNumber(value, decimals);
      expect(rounded).toBe(Number(fixedNumber(value, decimals)));
      if (Math.abs(rounded) >= 1e-6) expect(String(rounded)).toBe(fixedNumber(value, decimals));
    }
  });

  it('writes times as UTC with milliseconds, and nothing for a time that is not one', () => {
    expect(isoTime(Date.UTC(2026, 2, 5, 14, 7, 0, 5))).toBe('2026-03-05T14:07:00.005Z');
    expect(isoTime(Number.NaN)).toBe('');
    expect(isoTime(9e15)).toBe('');
  });

  it('cuts a track into runs before every gap and drops runs of one sample', () => {
    const points = samples(0, 6).map((sample, i) => (i === 2 || i === 3 ? { ...sample, gapBefore: true as const } : sample));
    expect(gapRuns(points).map((run) => run.map((sample) => sample.timestamp))).toEqual([[0, 1000], [3000, 4000, 5000]]);
    expect(gapRuns([])).toEqual([]);
  });
});
