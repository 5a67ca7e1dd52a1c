import { describe, expect, it } from 'vitest';
import { countWord, defaultDiveName, earliestTime, pointCount, timestampDiveName } from './diveNames';

const named = (...names: string[]) => names.map((name) => ({ name }));

describe('defaultDiveName', () => {
  it.each([
    { tracks: named('Dive 03', 'Survey A'), pending: [], expected: 'Dive 04' },
    { tracks: named('North wall', 'Pipeline', 'Wreck', 'Harbour', 'Buoy'), pending: [], expected: 'Dive 06' },
    { tracks: named('Dive 099'), pending: [], expected: 'Dive 100' },
    { tracks: [], pending: [], expected: 'Dive 01' },
    // Spaces, case and repeats do not count as other names.
    { tracks: named('  DIVE   7 ', 'dive 7', 'Dive 7'), pending: [], expected: 'Dive 08' },
    { tracks: named('Dive 02'), pending: ['dive 11 (night)', '   '], expected: 'Dive 12' },
    // "Dive" must be followed by white space and end at a word boundary.
    { tracks: named('Dive12', 'Dive 3b'), pending: [], expected: 'Dive 03' },
  ])('$tracks.length tracks and $pending gives $expected', ({ tracks, pending, expected }) => {
    expect(defaultDiveName(tracks, pending)).toBe(expected);
  });
});

describe('the panel texts', () => {
  it('names a dive by its local minute', () => {
    expect(timestampDiveName(new Date(2026, 2, 5, 14, 7, 59))).toBe('Dive 2026-03-05 14:07');
  });

  it.each([
    [0, 'zero'],
    [1, 'one'],
    [7, 'seven'],
    [10, 'ten'],
    [11, '11'],
    [2.5, '2.5'],
  ])('counts %s as %s', (n, word) => expect(countWord(n)).toBe(word));

  it.each([
    [[], null],
    [[NaN, Infinity, null, undefined], null],
    [[5, -2, 3], -2],
    [[null, 1_700_000_000_000, 1_699_999_999_000], 1_699_999_999_000],
  ])('takes the earliest finite of %j', (values, expected) => expect(earliestTime(values)).toBe(expected));

  it.each([
    [1, '1 pt'],
    [0, '0 pts'],
    [21_600, '21,600 pts'],
  ])('writes %s samples as %s', (n, text) => expect(pointCount(n)).toBe(text));
});
