import { act, cleanup, render, renderHook } from '@testing-library/react';
import { createElement, Profiler, StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RelativeNavigationEngine } from './engine';
import { useHasRelnavAlert, useRelativeNavigation, useRelnavAlerts, useRelnavPositions } from './hooks';
import { createRelnavStore } from './store';
import { flatProjector, syntheticFleet } from './testing/syntheticFleet';
import { pairRecord } from './testing/pairRecord';
import type { RelativePosition } from './types';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  vi.useRealTimers();
});

describe('the store hooks', () => {
  it('commit once over 40 ticks of steady figures', () => {
    let n = 0;
    const store = createRelnavStore({ lire: () => [pairRecord({ horizontalRangeM: 100 + (n++ % 2) * 0.2 })], periodeMs: 250 });
    let commits = 0;
    function Table() {
      const pairs = useRelnavPositions(store);
      return createElement('span', null, String(pairs.length));
    }
    render(createElement(Profiler, { id: 't', onRender: () => void commits++ }, createElement(Table)));
    act(() => void vi.advanceTimersByTime(40 * 250));
    expect(commits).toBe(1);
    store.detruire();
  });

  it('tell whether an alert is up as the store changes, and give nothing without a store', () => {
    let pairs: RelativePosition[] = [pairRecord()];
    const store = createRelnavStore({ lire: () => pairs, periodeMs: 250 });
    const hook = renderHook(() => ({ has: useHasRelnavAlert(store), alerts: useRelnavAlerts(store) }));
    expect(hook.result.current.has).toBe(false);
    pairs = [pairRecord({ slantRangeM: 5, horizontalRangeM: 5 })];
    act(() => void vi.advanceTimersByTime(250));
    expect([hook.result.current.has, hook.result.current.alerts.length]).toEqual([true, 1]);
    pairs = [pairRecord()];
    act(() => void vi.advanceTimersByTime(250));
    expect(hook.result.current.has).toBe(false);
    store.detruire();

    const none = renderHook(() => [useRelnavPositions(null), useRelnavAlerts(null), useHasRelnavAlert(null)]);
    expect(none.result.current).toEqual([[], [], false]);
  });
});

describe('useRelativeNavigation', () => {
  it('makes the engine then the store at mount, destroys both at unmount under StrictMode, and feeds the scene each tick', () => {
    const start = vi.spyOn(RelativeNavigationEngine.prototype, 'start');
    const dispose = vi.spyOn(RelativeNavigationEngine.prototype, 'dispose');
    const fleet = syntheticFleet({ a: { east: 0, north: 0, depth: 5 }, b: { east: 10, north: 0, depth: 5 } });
    const ticks: (readonly RelativePosition[])[] = [];
    const hook = renderHook(() => useRelativeNavigation(fleet.source, () => flatProjector, (pairs) => ticks.push(pairs)), { wrapper: StrictMode });
    const store = hook.result.current!;
    expect(store).not.toBeNull();
    // StrictMode mounts twice: the first pair is gone before the second is made.
    expect(start).toHaveBeenCalledTimes(2);
    expect(dispose).toHaveBeenCalledTimes(1);
    expect(store.positions()[0].horizontalRangeM).toBe(10);
    expect(ticks.at(-1)).toBe(store.positions());
    hook.unmount();
    expect(dispose).toHaveBeenCalledTimes(2);
    const seen = ticks.length;
    vi.advanceTimersByTime(1000);
    expect(ticks.length).toBe(seen);
  });
});
