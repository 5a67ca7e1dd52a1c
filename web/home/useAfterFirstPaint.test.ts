import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAfterFirstPaint } from './useAfterFirstPaint';

describe('after the first paint', () => {
  let frames: FrameRequestCallback[];
  beforeEach(() => {
    vi.useFakeTimers();
    frames = [];
    vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
    vi.stubGlobal('cancelAnimationFrame', () => undefined);
  });
  afterEach(() => {
    cleanup();
    vi.unstubAllGlobals();
    vi.useRealTimers();
  });

  it('turns true once the first frame has been painted', () => {
    const hook = renderHook(() => useAfterFirstPaint());
    expect(hook.result.current).toBe(false);
    act(() => frames.shift()!(0));
    expect(hook.result.current).toBe(false);
    act(() => vi.advanceTimersByTime(0));
    expect(hook.result.current).toBe(true);
  });

  it('turns true without a frame in a window that gets none', () => {
    const hook = renderHook(() => useAfterFirstPaint());
    act(() => vi.advanceTimersByTime(499));
    expect(hook.result.current).toBe(false);
    act(() => vi.advanceTimersByTime(1));
    expect(hook.result.current).toBe(true);
  });
});
