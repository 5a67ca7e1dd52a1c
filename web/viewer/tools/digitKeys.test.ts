import { describe, expect, it } from 'vitest';
import { createDropTypeKeyTracker, typeForKey, type PoiChange, type PoiType } from '../../pois';
import { createDigitKeys, type DigitDeps } from './digitKeys';

// The digit keys over a fake point controller and the real drop tracker.

const WRECK = { id: 'wreck', code: 'WRK', label: 'Wreck', color: '#f00', archived: false, sortOrder: 0 } as unknown as PoiType;
const digit = (d: number) => ({ code: `Digit${d}`, key: String(d) });

function keys(over: Partial<DigitDeps> & { chosen?: string[]; selected?: string | null } = {}) {
  const shown: string[] = [];
  let announced = 0;
  const applied: [readonly string[], PoiChange][] = [];
  const names = new Map([['p1', 'POI 001'], ['p2', 'POI 002']]);
  const tracker = createDropTypeKeyTracker();
  const deps: DigitDeps = {
    tracker,
    choice: () => new Set(over.chosen ?? []),
    selectedPoiId: () => (over.selected === undefined ? 'p1' : over.selected),
    types: () => [WRECK],
    typeForKey: (d) => typeForKey([WRECK], d),
    apply: async (ids, change) => {
      applied.push([ids, change]);
      // The controller renames the automatically named points as it types them.
      for (const id of ids) names.set(id, names.get(id)!.replace('POI ', 'WRK-'));
    },
    nameOf: (id) => names.get(id),
    annoncer: (texte) => {
      announced += 1;
      shown.push(texte);
    },
    annonces: () => announced,
    afficher: (texte) => void shown.push(texte),
    ...over,
  };
  return { digits: createDigitKeys(deps), deps, shown, applied, tracker };
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('digit keys', () => {
  it.each<[string, Parameters<typeof keys>[0], number, boolean, [string[], PoiChange][], string[]]>([
    ['types the selected point with the type on that key', {}, 1, true, [[['p1'], { typeId: 'wreck' }]], ['WRK-001 · Wreck']],
    ['types the chosen points before the selected one', { chosen: ['p1', 'p2'] }, 1, true, [[['p1', 'p2'], { typeId: 'wreck' }]], ['2 points · Wreck']],
    ['clears the type with 0', {}, 0, true, [[['p1'], { typeId: null }]], ['WRK-001 · No type']],
    ['leaves a key without a type alone, saying where types are made', {}, 4, false, [], ['No type on key 4 · Point types… in the Site list menu']],
    ['leaves the key alone with no point chosen or selected', { selected: null }, 1, false, [], []],
  ])('%s', async (_, over, d, consumed, applied, shown) => {
    const k = keys(over);
    expect(k.digits.chiffre(digit(d))).toBe(consumed);
    await settle();
    expect(k.applied).toEqual(applied);
    expect(k.shown).toEqual(shown);
  });

  it('stays quiet when another announcement came while the change was saved', async () => {
    let finish!: () => void;
    const k = keys({ apply: () => new Promise<void>((resolve) => (finish = resolve)) });
    expect(k.digits.chiffre(digit(1))).toBe(true);
    k.deps.annoncer("Couldn't rename · busy");
    finish();
    await settle();
    expect(k.shown).toEqual(["Couldn't rename · busy"]);
  });

  it('shows the failure of a rejected change', async () => {
    const k = keys({ apply: async () => Promise.reject(new Error('database is locked')) });
    expect(k.digits.chiffre(digit(1))).toBe(true);
    await settle();
    expect(k.shown).toEqual(["Couldn't set the type · database is locked"]);
  });

  it('holds a digit pressed during a drop and types the dropped point once it is listed and selected, once', async () => {
    let selected: string | null = 'p1';
    const k = keys({ selectedPoiId: () => selected });
    const ticket = k.tracker.partir();
    expect(k.digits.chiffre(digit(1), 1000)).toBe(true);
    expect(k.applied).toEqual([]);
    k.tracker.arriver(ticket, 'p2');
    selected = 'p2';
    k.digits.apresChangement((id) => id === 'p2', 2000);
    k.digits.apresChangement((id) => id === 'p2', 2100);
    await settle();
    expect(k.applied).toEqual([[['p2'], { typeId: 'wreck' }]]);
    expect(k.shown).toEqual(['WRK-002 · Wreck']);
  });

  it('ignores what is not a digit', () => {
    const k = keys();
    expect(k.digits.chiffre({ code: 'KeyA', key: 'a' })).toBe(false);
    expect(k.digits.chiffre({ code: 'Numpad1', key: 'End' })).toBe(false);
    expect(k.applied).toEqual([]);
  });
});
