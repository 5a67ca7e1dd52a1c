import { describe, expect, it, vi } from 'vitest';
import { RefCountedCache } from './refCountedCache';

const item = (name: string) => ({ name, dispose: vi.fn() });

describe('RefCountedCache', () => {
  it('makes a value once and shares it while held', () => {
    const cache = new RefCountedCache<ReturnType<typeof item>>();
    const make = vi.fn(() => item('a'));
    const first = cache.prendre('a', make);
    expect(cache.prendre('a', make)).toBe(first);
    cache.rendre('a');
    expect(cache.releasedCount).toBe(0);
    cache.rendre('a');
    expect(cache.releasedCount).toBe(1);
    expect(first.dispose).not.toHaveBeenCalled();
    // A released value comes back without a new bake.
    expect(cache.prendre('a', make)).toBe(first);
    expect(make).toHaveBeenCalledTimes(1);
  });

  it('disposes the oldest released values beyond its capacity', () => {
    const cache = new RefCountedCache<ReturnType<typeof item>>(2);
    const values = ['a', 'b', 'c'].map((k) => cache.prendre(k, () => item(k)));
    for (const k of ['a', 'b', 'c']) cache.rendre(k);
    expect(values.map((v) => v.dispose.mock.calls.length)).toEqual([1, 0, 0]);
    expect(cache.releasedCount).toBe(2);
  });

  it('purges released values and empties everything on vider', () => {
    const cache = new RefCountedCache<ReturnType<typeof item>>();
    const kept = cache.prendre('kept', () => item('kept'));
    const gone = cache.prendre('gone', () => item('gone'));
    cache.rendre('gone');
    cache.purger();
    expect(gone.dispose).toHaveBeenCalledTimes(1);
    expect(kept.dispose).not.toHaveBeenCalled();
    cache.vider();
    expect(kept.dispose).toHaveBeenCalledTimes(1);
    expect(cache.heldCount + cache.releasedCount).toBe(0);
  });

  it('ignores returning a key it does not hold', () => {
    const cache = new RefCountedCache();
    expect(() => cache.rendre('never')).not.toThrow();
  });
});
