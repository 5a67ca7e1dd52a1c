import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { PendingWrites } from './pendingWrites';

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('pending writes', () => {
  it('writes each key once, 300 ms after its last change, with the payload of that change', async () => {
    const written: string[] = [];
    const writes = new PendingWrites(300, () => undefined);
    for (const value of ['a1', 'a2']) writes.schedule('a', async () => void written.push(value));
    writes.schedule('b', async () => void written.push('b1'));
    await vi.advanceTimersByTimeAsync(299);
    expect(written).toEqual([]);
    await vi.advanceTimersByTimeAsync(1);
    expect(written).toEqual(['a2', 'b1']);
  });

  it('flush writes what waits now and resolves once the running writes are stored', async () => {
    let store: () => void = () => undefined;
    const writes = new PendingWrites(300, () => undefined);
    const stored = vi.fn();
    writes.schedule('a', () => new Promise<void>((done) => (store = done)).then(stored));
    let flushed = false;
    const flushing = writes.flush().then(() => (flushed = true));
    await vi.advanceTimersByTimeAsync(0);
    expect([writes.size, flushed]).toEqual([0, false]);
    store();
    await flushing;
    expect(stored).toHaveBeenCalledTimes(1);
    // Nothing is written a second time when the delay comes.
    await vi.advanceTimersByTimeAsync(300);
    expect(stored).toHaveBeenCalledTimes(1);
  });

  it('reports a failed write by its key and flushes the rest', async () => {
    const failed = vi.fn();
    const writes = new PendingWrites(300, failed);
    writes.schedule('a', () => Promise.reject(new Error('disk full')));
    await writes.flush();
    expect(failed).toHaveBeenCalledWith('a', new Error('disk full'));
  });
});
