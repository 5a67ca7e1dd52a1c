import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { afterOpening, openingShown } from './afterOpening';

// jsdom has no idle callbacks, so the short timer stands in for the idle moment.
beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => {
  openingShown();
  vi.runAllTimers();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('work put off until the opening is shown', () => {
  it('waits for the opening, then runs once in an idle moment', () => {
    const work = vi.fn();
    afterOpening(work);
    vi.advanceTimersByTime(10_000);
    expect(work).not.toHaveBeenCalled();
    openingShown();
    expect(work).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1000);
    expect(work).toHaveBeenCalledTimes(1);
    openingShown();
    vi.advanceTimersByTime(30_000);
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('runs after a long wait when no opening says it is shown', () => {
    const work = vi.fn();
    afterOpening(work);
    vi.advanceTimersByTime(19_999);
    expect(work).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('runs every piece even when one fails', () => {
    const logged = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const after = vi.fn();
    afterOpening(() => {
      throw new Error('context gone');
    });
    afterOpening(after);
    openingShown();
    vi.advanceTimersByTime(1000);
    expect(after).toHaveBeenCalledTimes(1);
    expect(logged).toHaveBeenCalledTimes(1);
  });

  it('keeps work given after a shown opening for the next one', () => {
    const first = vi.fn();
    const second = vi.fn();
    afterOpening(first);
    openingShown();
    afterOpening(second);
    vi.advanceTimersByTime(1000);
    expect(first).toHaveBeenCalledTimes(1);
    expect(second).not.toHaveBeenCalled();
    openingShown();
    vi.advanceTimersByTime(1000);
    expect(second).toHaveBeenCalledTimes(1);
  });
});
