import { describe, expect, it } from 'vitest';
import { colourName, type PoiType } from './poiType';
import { digitOfKeyEvent, typeChangeForDigit, typeChangeText } from './typeKeys';
import { poiTypeKeys, sortPoiTypes, typeForKey } from './typeOrder';
import { firstFreePoiColour, missingPresetTypes, typeCodeInput } from './dialogRules';

const type = (id: string, code: string, sortOrder: number, archived = false): PoiType => ({
  id, projectId: 'p', code, label: `${code} label`, color: '#e5484d', sortOrder, archived, createdAt: '', updatedAt: '',
});

describe('type order and keys', () => {
  it('acts in sorted order while the dialog numbers by sort order alone', () => {
    // Two unarchived types share a sort order (only an import can do that): code breaks the tie for the keys.
    const types = [type('z', 'ZZZ', 1), type('a', 'AAA', 1), type('x', 'XXX', 0, true), type('b', 'BBB', 2)];
    expect(sortPoiTypes(types).map((t) => t.code)).toEqual(['AAA', 'ZZZ', 'BBB', 'XXX']);
    expect([1, 2, 3, 4, 0].map((d) => typeForKey(types, d)?.code ?? null)).toEqual(['AAA', 'ZZZ', 'BBB', null, null]);
    expect(Object.fromEntries(poiTypeKeys(types))).toEqual({ z: 1, a: 2, b: 3 });
  });

  it('gives no key past the ninth', () => {
    const many = Array.from({ length: 11 }, (_, i) => type(`t${i}`, `T${String.fromCharCode(65 + i)}`, i + 1));
    expect(poiTypeKeys(many).size).toBe(9);
    expect(poiTypeKeys(many).has('t9')).toBe(false);
  });
});

describe('digits', () => {
  it.each([
    ['Digit3', '3', 3],
    ['Digit0', '0', 0],
    ['Numpad7', '7', 7],
    ['Numpad7 with Num Lock off', 'Home', null],
    ['KeyA', 'a', null],
    ['Digit3 shifted', '#', 3],
  ])('%s', (code, key, expected) => {
    expect(digitOfKeyEvent({ code: code.split(' ')[0], key })).toBe(expected);
  });

  const four = [type('a', 'AAA', 1), type('b', 'BBB', 2), type('c', 'CCC', 3), type('d', 'DDD', 4)];
  it.each([
    ['key 5 over four types', { choix: [], selectedPoiId: 's', chiffre: 5, types: four }, { annonce: 'No type on key 5 · Point types… in the Site list menu' }],
    ['key 0 clears every chosen point', { choix: ['x', 'y'], selectedPoiId: 's', chiffre: 0, types: four }, { ids: ['x', 'y'], type: null }],
    ['no unarchived type', { choix: [], selectedPoiId: 's', chiffre: 1, types: [type('a', 'AAA', 1, true)] }, { annonce: 'No point types yet · Point types… in the Site list menu' }],
    ['the selected point takes key 2', { choix: new Set<string>(), selectedPoiId: 's', chiffre: 2, types: four }, { ids: ['s'], type: four[1] }],
    ['nothing chosen or selected', { choix: [], selectedPoiId: null, chiffre: 2, types: four }, null],
  ])('%s', (_, inputs, expected) => {
    expect(typeChangeForDigit({ ...inputs, typeForKey })).toEqual(expected);
  });

  it.each([
    [['a'], 'DEB-004', { label: 'Debris' }, 'DEB-004 · Debris'],
    [['a'], '', null, 'Point · No type'],
    [['a', 'b', 'c'], 'x', { label: 'Wreck' }, '3 points · Wreck'],
  ])('the text for %j', (ids, name, t, expected) => {
    expect(typeChangeText(ids, () => name, t)).toBe(expected);
  });
});

describe('dialog rules', () => {
  it.each([
    ['d e b', 'DEB'],
    ['épave', 'EPAV'],
    ['a1-b', 'AB'],
  ])('code field keeps %j as %j', (typed, kept) => expect(typeCodeInput(typed)).toBe(kept));

  it('picks the first colour no unarchived type wears, and counts what a list would add', () => {
    const types = [{ ...type('a', 'DEB', 1, true), color: '#f4a83b' }, { ...type('b', 'SMP', 2), color: '#E5484D' }];
    expect(firstFreePoiColour(types)).toBe('#f4a83b');
    expect(missingPresetTypes(types, 'wreck').map((t) => t.code)).toEqual(['HUL', 'ANC', 'GUN', 'ART', 'DEB', 'SCR', 'PHO', 'DAT']);
    expect(missingPresetTypes(types, 'nope')).toEqual([]);
    expect([colourName('#E5484D'), colourName('#123456')]).toEqual(['Red', '#123456']);
  });
});
