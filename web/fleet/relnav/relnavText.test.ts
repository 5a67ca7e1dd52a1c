import { describe, expect, it } from 'vitest';
import {
  cpaCellText,
  cpaText,
  formatBearing,
  formatDistance,
  formatRangeRate,
  formatRelativeBearing,
  formatTimeToGo,
  formatVertical,
  tableCpaText,
  tableVerticalText,
  trendText,
} from './relnavText';
import type { Cpa, RelnavAlert } from './types';

describe('the relative navigation texts', () => {
  it.each([
    ['no distance', () => formatDistance(null), '--'],
    ['a decimal under 10 m', () => formatDistance(9.94), '9.9 m'],
    ['9.96 m still under 10 m', () => formatDistance(9.96), '10.0 m'],
    ['10.04 m in whole metres', () => formatDistance(10.04), '10 m'],
    ['zero', () => formatDistance(0), '0.0 m'],
    ['a time gone by', () => formatTimeToGo(-12), 'now'],
    ['4.4 s', () => formatTimeToGo(4.4), 'now'],
    ['5 s', () => formatTimeToGo(5), '5 s'],
    ['59 s', () => formatTimeToGo(59), '59 s'],
    ['60 s', () => formatTimeToGo(60), '1 min'],
    ['4 min', () => formatTimeToGo(240), '4 min'],
    ['4 min 1 s', () => formatTimeToGo(241), '4 min 1 s'],
    ['no rate', () => formatRangeRate(null), '--'],
    ['a closing rate', () => formatRangeRate(-2), '-2.0 m/s'],
    ['an opening rate', () => formatRangeRate(0.26), '+0.3 m/s'],
    ['a small negative rate', () => formatRangeRate(-0.04), '0.0 m/s'],
    ['negative zero', () => formatRangeRate(-0), '0.0 m/s'],
    ['no vertical separation', () => formatVertical(null), '--'],
    ['b shallower', () => formatVertical(12.4), 'Δz +12 m'],
    ['b deeper', () => formatVertical(-3.6), 'Δz -4 m'],
    ['a small negative separation', () => formatVertical(-0.3), 'Δz 0 m'],
    ['the table drops "Δz "', () => tableVerticalText(7), '+7 m'],
    ['no bearing', () => formatBearing(null), '--'],
    ['a bearing', () => formatBearing(92.4), '92°'],
    ['359.6° reads north', () => formatBearing(359.6), '0°'],
    ['no relative bearing', () => formatRelativeBearing(null), '--'],
    ['-0.4° ahead', () => formatRelativeBearing(-0.4), '+0°'],
    ['to port', () => formatRelativeBearing(-45.2), '-45°'],
    ['dead astern', () => formatRelativeBearing(-179.7), '+180°'],
    ['closing', () => trendText('closing'), 'CLOSING'],
    ['opening', () => trendText('opening'), 'OPENING'],
    ['stable', () => trendText('stable'), 'STABLE'],
    ['unknown', () => trendText('unknown'), '--'],
  ])('%s', (_name, text, expected) => {
    expect(text()).toBe(expected);
  });

  const cpa = (status: Cpa['status'], cpaM: number | null = null, tcpaS: number | null = null): Cpa => ({ status, cpaM, tcpaS });
  it.each<[string, Cpa | null, boolean, string, string]>([
    ['no closest approach', null, false, '--', '--'],
    ['parallel courses', cpa('parallel'), false, 'no CPA (parallel)', 'no CPA (parallel)'],
    ['a closest approach gone by', cpa('passed'), false, 'CPA passed', 'passed'],
    ['a closest approach now', cpa('current', 3.21, 0.4), false, 'CPA 3.2 m now', '3.2 m now'],
    ['an approaching one', cpa('approaching', 41, 200), false, 'CPA 41 m in 3 min 20 s', '41 m in 3 min 20 s'],
    ['one without its time', cpa('approaching', 41, null), false, 'CPA 41 m', '41 m'],
    ['a 2D one', cpa('approaching', 12, 30), true, 'CPA 12 m H in 30 s', '12 m in 30 s'],
  ])('the closest approach cell: %s', (_name, c, horizontal, cell, table) => {
    expect([cpaCellText(c, horizontal), tableCpaText(c)]).toEqual([cell, table]);
  });

  const alert = (over: Partial<RelnavAlert>): RelnavAlert => ({ a: 'a', b: 'b', cpaM: 0.02, tcpaS: 197.4, distanceM: 390, ...over });
  it.each<[string, RelnavAlert, string]>([
    ['an approach to come', alert({}), 'CPA 0.0 m in 3 min 17 s'],
    ['an approach now', alert({ cpaM: 8, tcpaS: 0 }), 'CPA 8.0 m now'],
    ['horizontal figures only', alert({ cpaM: 30, tcpaS: 45, horizontale: true }), 'CPA 30 m H in 45 s'],
    ['a lost fix', alert({ cpaM: 30, sansFix: ['a'] }), 'no fix · last CPA 30 m'],
    ['a lost fix on horizontal figures', alert({ cpaM: 30, horizontale: true, sansFix: ['a', 'b'] }), 'no fix · last CPA 30 m H'],
  ])('the alert: %s', (_name, a, expected) => {
    expect(cpaText(a)).toBe(expected);
  });
});
