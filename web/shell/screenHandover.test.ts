import { afterEach, describe, expect, it, vi } from 'vitest';
import { leaveForNextScreen, nextScreenStarted } from './screenHandover';

afterEach(() => vi.useRealTimers());

describe('work a closing screen leaves for the next one', () => {
  it('runs once when the next screen starts, and not again at the deadline', () => {
    vi.useFakeTimers();
    const work = vi.fn();
    leaveForNextScreen(work);
    expect(work).not.toHaveBeenCalled();
    nextScreenStarted();
    expect(work).toHaveBeenCalledTimes(1);
    vi.advanceTimersByTime(20_000);
    nextScreenStarted();
    expect(work).toHaveBeenCalledTimes(1);
  });

  it('runs after ten seconds when no screen says it started', () => {
    vi.useFakeTimers();
    const work = vi.fn();
    leaveForNextScreen(work);
    vi.advanceTimersByTime(9999);
    expect(work).not.toHaveBeenCalled();
    vi.advanceTimersByTime(1);
    expect(work).toHaveBeenCalledTimes(1);
  });
});
