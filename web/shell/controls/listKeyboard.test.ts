import { describe, expect, it } from 'vitest';
import { listKeyAction, type ListKeyState } from './listKeyboard';

const ROWS = ['Alpha', 'Bravo', 'Beta', ' bright', 'Charlie', 'Delta', 'Echo', 'Foxtrot'];

// Each case is a run of [key, time] presses from a fresh buffer; the active row follows the results.
function run(presses: Array<[string, number]>, start: number, labels = ROWS, disabled?: boolean[]) {
  const state: ListKeyState = { buffer: '', lastMs: 0 };
  let active = start;
  const seen: Array<string | number | null> = [];
  for (const [key, timeMs] of presses) {
    const r = listKeyAction({ key, timeMs, labels, disabled, active }, state);
    if (r.kind === 'ignore') seen.push('ignore');
    else if (r.kind === 'choose') seen.push(`choose ${r.index}`);
    else {
      seen.push(r.index);
      if (r.index !== null) active = r.index;
    }
  }
  return seen;
}

describe('listKeyAction', () => {
  it.each([
    { name: 'Arrow Down on the last row stays', presses: [['ArrowDown', 0]], start: 7, want: [7] },
    { name: 'Arrow Up on the first row stays', presses: [['ArrowUp', 0]], start: 0, want: [0] },
    { name: 'Arrow Down without an active row goes to the top', presses: [['ArrowDown', 0]], start: -1, want: [0] },
    { name: 'Arrow Up without an active row goes to the bottom', presses: [['ArrowUp', 0]], start: -1, want: [7] },
    { name: 'Home and End', presses: [['End', 0], ['Home', 0]], start: 3, want: [7, 0] },
    { name: 'Page Down goes 5 rows', presses: [['PageDown', 0]], start: 1, want: [6] },
    { name: 'Page Up clamps at the top', presses: [['PageUp', 0]], start: 2, want: [0] },
    { name: 'a letter repeated steps through its rows', presses: [['b', 0], ['b', 100], ['b', 200], ['b', 300]], start: 0,
      want: [1, 2, 3, 1] },
    { name: 'a word typed quickly narrows from the active row', presses: [['b', 0], ['r', 100]], start: 0, want: [1, 1] },
    { name: 'a pause starts a fresh search', presses: [['b', 0], ['r', 700]], start: 0, want: [1, null] },
    { name: 'Space inside a search is searched for', presses: [['e', 0], [' ', 100]], start: 0, want: [6, null] },
    { name: 'Space after a pause chooses', presses: [['e', 0], [' ', 800]], start: 0, want: [6, 'choose 6'] },
    { name: 'Enter chooses the active row', presses: [['Enter', 0]], start: 4, want: ['choose 4'] },
    { name: 'Enter with no active row chooses nothing', presses: [['Enter', 0]], start: -1, want: ['choose null'] },
    { name: 'named keys are left alone', presses: [['Tab', 0], ['Shift', 0]], start: 0, want: ['ignore', 'ignore'] },
    { name: 'upper-case letters match', presses: [['D', 0]], start: 0, want: [5] },
  ] as Array<{ name: string; presses: Array<[string, number]>; start: number; want: unknown[] }>)(
    '$name',
    ({ presses, start, want }) => expect(run(presses, start)).toEqual(want),
  );

  it('Page Down from row 0 in a list of 3 goes to row 2', () => {
    expect(run([['PageDown', 0]], 0, ['a', 'b', 'c'])).toEqual([2]);
  });

  it('skips disabled rows and keeps the row when none is left', () => {
    const disabled = [false, true, true, false];
    expect(run([['ArrowDown', 0], ['ArrowDown', 0], ['ArrowDown', 0]], 0, ['a', 'b', 'c', 'd'], disabled)).toEqual([3, 3, 3]);
    expect(run([['PageDown', 0], ['Enter', 0]], 0, ['a', 'b', 'c'], [false, true, true])).toEqual([0, 'choose 0']);
  });

  it('keeps the active row in an empty list', () => {
    expect(run([['End', 0], ['x', 0]], -1, [])).toEqual([-1, null]);
  });
});
