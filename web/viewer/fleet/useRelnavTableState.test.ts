import { act, cleanup, renderHook } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { RelnavAlert, RelnavStore } from '../../fleet';
import { RELNAV_TABLE_KEY } from '../layout/layoutPrefs';
import { relnavLineCounts } from './relnavLineCounts';
import { useRelnavTableState } from './useRelnavTableState';

/** A store whose alerts the test sets. */
function standIn() {
  let alerts: readonly RelnavAlert[] = [];
  const listeners = new Set<() => void>();
  const store: RelnavStore = {
    positions: () => [],
    alertes: () => alerts,
    subscribe: (l) => (listeners.add(l), () => listeners.delete(l)),
    detruire: () => listeners.clear(),
  };
  const alert = (on: boolean) => {
    alerts = on ? [{ a: 'a', b: 'b', cpaM: 3, tcpaS: 40, distanceM: 80 }] : [];
    for (const l of [...listeners]) l();
  };
  return { store, alert };
}

type Step =
  | ['alert', boolean]
  | ['chip' | 'T' | 'panel on' | 'panel off']
  | ['wait', number]
  | ['shown', boolean];

beforeEach(() => {
  vi.useFakeTimers();
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function run(steps: Step[]) {
  const { store, alert } = standIn();
  const hook = renderHook(() => useRelnavTableState(store), { wrapper: StrictMode });
  steps.forEach((step, i) => {
    const at = `step ${i}: ${step.join(' ')}`;
    act(() => {
      if (step[0] === 'alert') alert(step[1]);
      else if (step[0] === 'chip') hook.result.current.basculer('alerte');
      else if (step[0] === 'T') hook.result.current.basculer('utilisateur');
      else if (step[0] === 'panel on') hook.result.current.regler(true);
      else if (step[0] === 'panel off') hook.result.current.regler(false);
      else if (step[0] === 'wait') vi.advanceTimersByTime(step[1]);
    });
    if (step[0] === 'shown') expect(hook.result.current.shown, at).toBe(step[1]);
  });
  return hook;
}

describe("the window's relative navigation table", () => {
  it.each<[string, Step[]]>([
    ['opened by the chip, it closes 20 s after the alert ends', [
      ['alert', true], ['chip'], ['shown', true], ['wait', 30_000], ['shown', true],
      ['alert', false], ['wait', 19_900], ['shown', true], ['wait', 100], ['shown', false],
    ]],
    ['an alert that returns within the 20 s starts the count again', [
      ['alert', true], ['chip'], ['alert', false], ['wait', 15_000], ['alert', true], ['wait', 10_000],
      ['alert', false], ['wait', 15_000], ['shown', true], ['wait', 5_000], ['shown', false],
    ]],
    ['opened with T, it stays through the end of an alert', [
      ['alert', true], ['T'], ['alert', false], ['wait', 60_000], ['shown', true],
    ]],
    ['T while it is shown closes it, whoever opened it', [
      ['alert', true], ['chip'], ['T'], ['shown', false], ['T'], ['shown', true], ['T'], ['shown', false],
    ]],
    ['the chip of an open table closes it', [['T'], ['alert', true], ['chip'], ['shown', false]]],
    ["the panel's switch acts as T and never toggles against itself", [
      ['panel on'], ['shown', true], ['panel on'], ['shown', true], ['alert', true], ['alert', false], ['wait', 30_000], ['shown', true],
      ['panel off'], ['shown', false], ['panel off'], ['shown', false],
    ]],
  ])('%s', (_name, steps) => {
    run(steps);
  });

  it('stores the pinned flag on each change and reads it back at the next mount', () => {
    const writes = vi.spyOn(Storage.prototype, 'setItem');
    const first = run([['alert', true], ['chip'], ['T'], ['T']]);
    // The chip's opening is not a pin; T's close of it does not change the pin either.
    expect(writes.mock.calls.filter(([key]) => key === RELNAV_TABLE_KEY)).toEqual([[RELNAV_TABLE_KEY, '1']]);
    first.unmount();
    expect(run([['shown', true]]).result.current.state).toEqual({ retenu: true, depuisAlerte: false });
    run([['T'], ['shown', false]]).unmount();
    expect(localStorage.getItem(RELNAV_TABLE_KEY)).toBe('0');
    expect(run([]).result.current.shown).toBe(false);
  });
});

describe('the rows of the bottom stack the relative navigation takes', () => {
  it.each([
    ['nothing shown', false, null, { puce: 0, plaque: 0, lignes: 0 }],
    ['the chip alone', true, null, { puce: 1, plaque: 0, lignes: 1 }],
    ['a table of one pair', false, 54, { puce: 0, plaque: 1, lignes: 1 }],
    ['the chip and a table of one pair', true, 54, { puce: 1, plaque: 1, lignes: 2 }],
    ['the chip and a table of six pairs', true, 154, { puce: 1, plaque: 3, lignes: 4 }],
    ['a table that just fills its rows', false, 120, { puce: 0, plaque: 2, lignes: 2 }],
  ])('%s', (_name, chip, height, expected) => {
    expect(relnavLineCounts(chip, height)).toEqual(expected);
  });
});
