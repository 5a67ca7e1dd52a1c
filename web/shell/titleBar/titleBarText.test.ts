import { describe, expect, it } from 'vitest';
import { formatElapsed, recordingBadgeText } from './recordingBadge';
import { readLastStage, writeLastStage } from './lastStage';
import { STAGES, STAGE_LABELS } from './stages';

describe('formatElapsed', () => {
  it.each([
    [0, '0:00'],
    [-5, '0:00'],
    [59_999, '0:59'],
    [60_000, '1:00'],
    [754_000, '12:34'],
    [3_600_000, '1:00:00'],
    [36_061_000, '10:01:01'],
    [Number.NaN, '0:00'],
    [Number.POSITIVE_INFINITY, '0:00'],
  ])('%s ms gives %s', (ms, want) => {
    expect(formatElapsed(ms)).toBe(want);
  });
});

describe('recordingBadgeText', () => {
  it.each([
    [[], null],
    [['ROV 1'], 'REC \u00b7 ROV 1'],
    [['A', 'B'], 'REC \u00b7 2 vehicles'],
    [['A', 'B', 'C'], 'REC \u00b7 3 vehicles'],
  ])('%j gives %s', (names, want) => {
    expect(recordingBadgeText(names)).toBe(want);
  });
});

describe('stages', () => {
  it('lists the three stages in order with their labels', () => {
    expect(STAGES.map((s) => [s.key, s.label])).toEqual([
      ['preparer', 'Prepare'],
      ['surveiller', 'Monitor'],
      ['rapport', 'Report'],
    ]);
    for (const s of STAGES) expect(STAGE_LABELS[s.key]).toBe(s.label);
  });
});

describe('readLastStage', () => {
  const store = (value: string | null) => (key: string) => (key === 'velmora.derniere-etape.p1' ? value : null);
  it.each([
    ['preparer', 'preparer'],
    ['surveiller', 'surveiller'],
    ['rapport', 'rapport'],
    ['simulation', null],
    ['other', null],
    [null, null],
  ])('stored %s gives %s', (stored, want) => {
    expect(readLastStage('p1', store(stored))).toBe(want);
  });

  it('gives null when the reader throws', () => {
    expect(
      readLastStage('p1', () => {
        throw new Error('denied');
      }),
    ).toBeNull();
  });

  it('round-trips through local storage under the project key', () => {
    window.localStorage.clear();
    writeLastStage('p2', 'rapport');
    expect(window.localStorage.getItem('velmora.derniere-etape.p2')).toBe('rapport');
    expect(readLastStage('p2')).toBe('rapport');
    expect(readLastStage('p3')).toBeNull();
  });

  it('swallows a failing writer', () => {
    expect(() =>
      writeLastStage('p1', 'preparer', () => {
        throw new Error('quota');
      }),
    ).not.toThrow();
  });
});
