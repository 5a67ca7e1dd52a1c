import { describe, expect, it } from 'vitest';
import { compareKinds, SITE_FAMILIES, SITE_KINDS } from './kinds';
import { countPhrase, parseSiteRef, siteRefKey } from './siteRef';

describe('site refs', () => {
  it.each([
    { text: 'terrain:abc', want: { kind: 'terrain', id: 'abc' } },
    { text: 'plongee:a:b', want: { kind: 'plongee', id: 'a:b' } },
    { text: "poi:it's", want: { kind: 'poi', id: "it's" } },
    { text: 'terrain', want: null },
    { text: ':abc', want: null },
    { text: 'terrain:', want: null },
    { text: 'trace:abc', want: null },
    { text: 'Terrain:abc', want: null },
    { text: '', want: null },
  ])('parseSiteRef($text)', ({ text, want }) => {
    expect(parseSiteRef(text)).toEqual(want);
    if (want) expect(siteRefKey(want)).toBe(text);
  });

  it.each([
    { refs: [{ kind: 'terrain' }], want: '1 terrain' },
    { refs: [{ kind: 'poi' }, { kind: 'poi' }, { kind: 'poi' }], want: '3 points' },
    { refs: [{ kind: 'plongee' }, { kind: 'plongee' }], want: '2 dives' },
    { refs: [{ kind: 'ctd' }], want: '1 cast' },
    { refs: [{ kind: 'terrain' }, { kind: 'poi' }], want: '2 items' },
    { refs: [{ kind: 'other' }], want: '1 item' },
  ])('countPhrase → $want', ({ refs, want }) => {
    expect(countPhrase(refs)).toBe(want);
  });

  it('sorts kinds in the fixed order, the families with the wave forecast second', () => {
    const shuffled = ['ctd', 'poi', 'unknown', 'terrain', 'model', 'plongee', 'vector', 'measurement', 'imagery'];
    expect(shuffled.sort(compareKinds)).toEqual([...SITE_KINDS.map((k) => k.kind), 'unknown']);
    expect(SITE_FAMILIES.map((f) => f.key)).toEqual([
      'terrains', 'houle', 'plongees', 'imagery', 'vectors', 'pois', 'measurements', 'models', 'ctd',
    ]);
    expect(SITE_KINDS.find((k) => k.kind === 'model')).toMatchObject({ family: 'models', one: 'model', many: 'models', familyLabel: '3D models' });
  });
});
