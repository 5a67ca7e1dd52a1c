import { describe, expect, it } from 'vitest';
import { clickChoice, extendChoice, selectAllStep } from './choiceRanges';

const order = ['a', 'b', 'c', 'd', 'e'];

describe('choice ranges', () => {
  it.each<[string, { keys: string[]; anchor: string | null }, string, { toggle: boolean; range: boolean }, { keys: string[]; anchor: string | null }]>([
    ['plain click', { keys: ['a', 'b'], anchor: 'a' }, 'd', { toggle: false, range: false }, { keys: ['d'], anchor: 'd' }],
    ['ctrl adds', { keys: ['a'], anchor: 'a' }, 'c', { toggle: true, range: false }, { keys: ['a', 'c'], anchor: 'c' }],
    ['ctrl removes', { keys: ['a', 'c'], anchor: 'a' }, 'a', { toggle: true, range: false }, { keys: ['c'], anchor: 'a' }],
    ['shift ranges upward from the anchor', { keys: ['d'], anchor: 'd' }, 'b', { toggle: false, range: true }, { keys: ['b', 'c', 'd'], anchor: 'd' }],
    ['ctrl shift adds the range', { keys: ['a', 'e'], anchor: 'c' }, 'd', { toggle: true, range: true }, { keys: ['a', 'e', 'c', 'd'], anchor: 'c' }],
    ['shift without an anchor starts one', { keys: [], anchor: null }, 'b', { toggle: false, range: true }, { keys: ['b'], anchor: 'b' }],
    ['shift with a hidden anchor', { keys: ['x'], anchor: 'x' }, 'c', { toggle: false, range: true }, { keys: ['c'], anchor: 'c' }],
  ])('%s', (_name, choice, key, mods, expected) => {
    expect(clickChoice(order, choice, key, mods)).toEqual(expected);
  });

  it.each<[string, string | null, string | null, string, { keys: string[]; anchor: string }]>([
    ['keeps a shown anchor', 'b', 'c', 'd', { keys: ['b', 'c', 'd'], anchor: 'b' }],
    ['a missing anchor becomes the focused item', null, 'c', 'b', { keys: ['b', 'c'], anchor: 'c' }],
    ['a hidden anchor becomes the focused item', 'x', 'e', 'd', { keys: ['d', 'e'], anchor: 'e' }],
    ['focus on a header: the target', null, 'header', 'a', { keys: ['a'], anchor: 'a' }],
  ])('shift extension %s', (_name, anchor, focused, target, expected) => {
    expect(extendChoice(order, { keys: [], anchor }, focused, target)).toEqual(expected);
  });

  it('selects the block, then everything', () => {
    const block = ['b', 'c'];
    const first = selectAllStep(block, order, ['b']);
    expect(first).toEqual(block);
    expect(selectAllStep(block, order, first)).toEqual(order);
    expect(selectAllStep([], order, [])).toEqual(order);
  });
});
