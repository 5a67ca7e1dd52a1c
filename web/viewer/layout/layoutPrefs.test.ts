import { describe, expect, it } from 'vitest';
import { readColumnFraction, readColumnOpenByStage, readRelnavTablePref, writeColumnFraction, writeColumnOpen } from './layoutPrefs';

const store = (values: Record<string, string>) => (key: string) => values[key] ?? null;

describe('stored column preferences', () => {
  it.each([
    [undefined, 0.5],
    ['', 0.5],
    ['   ', 0.5],
    ['abc', 0.5],
    ['0.5abc', 0.5],
    ['Infinity', 0.5],
    ['0.9', 0.65],
    ['0.1', 0.35],
    ['0.53', 0.53],
  ])('a stored fraction %o reads %s', (text, fraction) => {
    const read = store(text === undefined ? {} : { 'velmora.colonne-part': text });
    expect(readColumnFraction(read)).toBe(fraction);
  });

  it('reads each stage flag, other values counting as absent', () => {
    expect(readColumnOpenByStage(store({}))).toEqual({ preparer: false, surveiller: true, rapport: false });
    const read = store({ 'velmora.colonne.preparer': '1', 'velmora.colonne.surveiller': '0', 'velmora.colonne.rapport': 'yes' });
    expect(readColumnOpenByStage(read)).toEqual({ preparer: true, surveiller: false, rapport: false });
  });

  it('writes what it reads back', () => {
    const values: Record<string, string> = {};
    const write = (key: string, value: string) => void (values[key] = value);
    writeColumnFraction(960 / 1810, write);
    writeColumnOpen('rapport', true, write);
    expect(readColumnFraction(store(values))).toBeCloseTo(0.5304, 4);
    expect(readColumnOpenByStage(store(values)).rapport).toBe(true);
  });

  it.each([
    ['1', true],
    ['0', false],
    ['true', false],
  ])('the relnav table flag %o reads %s', (text, pinned) => {
    expect(readRelnavTablePref(store({ 'velmora.relnav.tableau': text }))).toBe(pinned);
  });
});
