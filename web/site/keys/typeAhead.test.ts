import { describe, expect, it } from 'vitest';
import { findByPrefix, startsTypeAhead, typeAheadStep, type TypeAheadState } from './typeAhead';

const names = ['Terrains', 'Bravo', 'alpha', 'Beacon', null, 'Brine', 'Boulders'];

/** Types letters at the given times from a focus, as the list would, and returns the rows reached. */
function type(focus: number, strokes: [string, number][]): number[] {
  let state: TypeAheadState | null = null;
  const reached: number[] = [];
  for (const [letter, at] of strokes) {
    const step = typeAheadStep(state, letter, at);
    state = step.state;
    const found = findByPrefix(names, focus, step.text, step.fromNext);
    if (found >= 0) focus = found;
    reached.push(focus);
  }
  return reached;
}

describe('type-ahead', () => {
  it('leaves the viewer its letters', () => {
    expect('spmoictk'.split('').filter(startsTypeAhead)).toEqual([]);
    expect(['b', 'Z', 'a', 'Enter', '1'].map(startsTypeAhead)).toEqual([true, true, true, false, false]);
  });

  it.each<[string, number, [string, number][], number[]]>([
    ['a repeated letter cycles, wrapping', 5, [['b', 0], ['b', 100], ['b', 200], ['b', 300]], [6, 1, 3, 5]],
    ['a longer text searches from the focus', 1, [['b', 0], ['r', 100]], [3, 5]],
    ['a pause of 500 ms restarts the buffer', 0, [['b', 0], ['r', 100], ['a', 600]], [1, 1, 2]],
    ['case is ignored', 1, [['A', 0]], [2]],
    ['no match leaves the focus', 2, [['z', 0]], [2]],
  ])('%s', (_name, focus, strokes, reached) => {
    expect(type(focus, strokes)).toEqual(reached);
  });
});
