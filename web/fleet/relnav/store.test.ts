import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createRelnavStore } from './store';
import { lostPair, pairRecord } from './testing/pairRecord';
import type { RelativePosition } from './types';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

function polling(first: RelativePosition[]) {
  let pairs = first;
  const after = vi.fn();
  const store = createRelnavStore({ lire: () => pairs, periodeMs: 250, apresTick: after });
  const listener = vi.fn();
  store.subscribe(listener);
  return {
    store,
    after,
    listener,
    set(next: RelativePosition[]) {
      pairs = next;
      vi.advanceTimersByTime(250);
    },
  };
}

describe('createRelnavStore', () => {
  it.each([
    { name: '9.96 to 10.04 m shows 10.0 then 10', from: 9.96, to: 10.04, notifies: true },
    { name: '10.2 to 10.4 m shows 10 both times', from: 10.2, to: 10.4, notifies: false },
    { name: '150.2 to 150.6 m turns 150 into 151', from: 150.2, to: 150.6, notifies: true },
  ])('$name', ({ from, to, notifies }) => {
    const { store, set, listener } = polling([pairRecord({ horizontalRangeM: from, slantRangeM: 200 })]);
    const before = store.positions();
    set([pairRecord({ horizontalRangeM: to, slantRangeM: 200 })]);
    expect(listener).toHaveBeenCalledTimes(notifies ? 1 : 0);
    expect(store.positions() === before).toBe(!notifies);
    store.detruire();
  });

  it('hands on new positions when a pair starts to alert between two equal rounded figures', () => {
    const near = (cpaM: number) => pairRecord({ threeDCpa: { status: 'approaching', cpaM, tcpaS: 100 } });
    const { store, set, after } = polling([near(50.4)]);
    expect(store.alertes()).toEqual([]);
    set([near(49.6)]);
    expect(store.alertes()).toHaveLength(1);
    expect(after.mock.calls.at(-1)![0][0].threeDCpa.cpaM).toBe(49.6);
    store.detruire();
  });

  it('hands the kept positions on every tick and is silent after detruire', () => {
    const steady = pairRecord();
    const { store, after, listener, set } = polling([steady]);
    set([pairRecord()]);
    set([pairRecord()]);
    expect(after).toHaveBeenCalledTimes(3);
    expect(after.mock.calls.every(([pairs]) => pairs[0] === steady)).toBe(true);
    store.detruire();
    set([pairRecord({ horizontalRangeM: 3, slantRangeM: 3 })]);
    expect([after.mock.calls.length, listener.mock.calls.length]).toEqual([3, 0]);
  });

  it('keeps an alert whose pair lost its fix, naming who lost it, until the pair is valid again', () => {
    const close = pairRecord({ slantRangeM: 5, horizontalRangeM: 5 });
    const { store, set, listener } = polling([close]);
    expect(store.alertes()).toEqual([{ a: 'a', b: 'b', cpaM: 5, tcpaS: 0, distanceM: 5 }]);
    const kept = [
      { name: 'both lost', pair: lostPair(), sansFix: ['a', 'b'] },
      { name: 'b lost', pair: lostPair({ aPositionValid: true }), sansFix: ['b'] },
      { name: 'neither flagged', pair: lostPair({ aPositionValid: true, bPositionValid: true }), sansFix: ['a', 'b'] },
    ];
    for (const { pair, sansFix } of kept) {
      set([pair]);
      expect(store.alertes()).toEqual([{ a: 'a', b: 'b', cpaM: 5, tcpaS: 0, distanceM: 5, sansFix }]);
    }
    set([lostPair()]);
    set([lostPair()]);
    expect(store.alertes()[0].sansFix).toEqual(['a', 'b']);
    const calls = listener.mock.calls.length;
    set([pairRecord()]);
    expect(store.alertes()).toEqual([]);
    expect(listener.mock.calls.length).toBe(calls + 1);
    store.detruire();
  });

  it('drops the kept alert of a pair that disappears, and puts kept alerts before current ones', () => {
    const { store, set } = polling([pairRecord({ slantRangeM: 5, horizontalRangeM: 5 })]);
    set([lostPair(), pairRecord({ a: 'c', b: 'd', slantRangeM: 7, horizontalRangeM: 7 })]);
    expect(store.alertes().map((a) => [a.a, a.sansFix ?? null])).toEqual([
      ['a', ['a', 'b']],
      ['c', null],
    ]);
    set([pairRecord({ a: 'c', b: 'd', slantRangeM: 7, horizontalRangeM: 7 })]);
    expect(store.alertes().map((a) => a.a)).toEqual(['c']);
    store.detruire();
  });
});
