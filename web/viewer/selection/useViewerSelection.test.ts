import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { DELAYED_DIVE_MS, useViewerSelection } from './useViewerSelection';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

const lists = { terrain: [{ id: 't1' }], plongee: [{ id: 'd1' }, { id: 'd2' }] };

describe('choosing a dive', () => {
  const cases = [
    { name: 'at once without the delay', delayed: false, then: null, after: 0, started: ['d1'] },
    { name: 'after 400 ms from a single click', delayed: true, then: null, after: DELAYED_DIVE_MS, started: ['d1'] },
    { name: 'not before the 400 ms', delayed: true, then: null, after: DELAYED_DIVE_MS - 1, started: [] },
    { name: 'never when another choice comes first', delayed: true, then: { type: 'terrain', id: 't1' } as const, after: DELAYED_DIVE_MS * 2, started: [] },
  ];
  it.each(cases)('starts its replay $name', ({ delayed, then, after, started }) => {
    const startReplay = vi.fn();
    const { result } = renderHook(() => useViewerSelection({ lists, startReplay }));
    act(() => result.current.choisir({ type: 'plongee', id: 'd1' }, delayed));
    if (then) act(() => result.current.choisir(then));
    act(() => vi.advanceTimersByTime(after));
    expect(startReplay.mock.calls.map(([id]) => id)).toEqual(started);
  });

  it('starts nothing for a dive that is not listed', () => {
    const startReplay = vi.fn();
    const { result } = renderHook(() => useViewerSelection({ lists, startReplay }));
    act(() => result.current.choisir({ type: 'plongee', id: 'gone' }));
    expect(startReplay).not.toHaveBeenCalled();
  });
});
