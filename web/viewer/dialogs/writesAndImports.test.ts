import { act, cleanup, renderHook } from '@testing-library/react';
import { useEffect } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { useEcrituresEnAttente, type Flush } from './useEcrituresEnAttente';
import { useImportsEnCours } from './useImportsEnCours';

afterEach(cleanup);

function registry(writers: Flush[]) {
  return renderHook(() => {
    const ecritures = useEcrituresEnAttente();
    // As a writer hook of the viewer does: registered in an effect, taken out on its cleanup.
    useEffect(() => {
      const out = writers.map((flush) => ecritures.inscrire(flush));
      return () => out.forEach((leave) => leave());
    }, [ecritures]);
    return ecritures;
  });
}

describe('the writes still waiting', () => {
  it.each<[string, (hook: ReturnType<typeof registry>) => Promise<unknown>]>([
    ['the page is hidden', async () => act(() => void window.dispatchEvent(new Event('pagehide')))],
    ['the viewer unmounts', async (hook) => act(() => hook.unmount())],
    ['the leave guard asks', async (hook) => act(() => hook.result.current.savePending())],
  ])('writes every writer once when %s, a failing one not stopping the rest', async (_, when) => {
    const lighting = vi.fn(async () => undefined);
    const failing = vi.fn(() => Promise.reject(new Error('disk full')));
    const style = vi.fn(async () => undefined);
    const hook = registry([lighting, failing, style]);
    await when(hook);
    await act(async () => undefined);
    expect([lighting, failing, style].map((w) => w.mock.calls.length)).toEqual([1, 1, 1]);
  });

  it('waits for every write before the window may close', async () => {
    let store: () => void = () => undefined;
    const slow = vi.fn(() => new Promise<void>((done) => (store = done)));
    const hook = registry([slow, () => Promise.reject(new Error('disk full'))]);
    let done = false;
    const flushing = hook.result.current.savePending().then(() => (done = true));
    await act(async () => undefined);
    expect(done).toBe(false);
    store();
    await flushing;
    expect(done).toBe(true);
  });

  it('forgets a writer that left', async () => {
    const writer = vi.fn(async () => undefined);
    const hook = renderHook(() => useEcrituresEnAttente());
    const leave = hook.result.current.inscrire(writer);
    leave();
    await hook.result.current.savePending();
    expect(writer).not.toHaveBeenCalled();
  });
});

describe('the imports being saved', () => {
  it('count two overlapping saves and a failing one; the guard reads each', async () => {
    const hook = renderHook(() => useImportsEnCours());
    const guard = () => [hook.result.current.importEnCours(), hook.result.current.enCours];
    const held: Record<string, { done: () => void; fail: (e: Error) => void }> = {};
    const save = (name: string) =>
      hook.result.current.compter(new Promise<string>((done, fail) => (held[name] = { done: () => done(name), fail })));
    expect(guard()).toEqual([false, 0]);
    let first: Promise<string> = Promise.resolve('');
    let second: Promise<string> = Promise.resolve('');
    act(() => {
      first = save('north');
      second = save('south');
    });
    expect(guard()).toEqual([true, 2]);
    await act(async () => held.north.done());
    expect(await first).toBe('north');
    expect(guard()).toEqual([true, 1]);
    let failed: Promise<string> = Promise.resolve('');
    act(() => void (failed = save('broken')));
    expect(guard()).toEqual([true, 2]);
    await act(async () => {
      held.broken.fail(new Error('disk full'));
      await failed.catch(() => undefined);
    });
    await expect(failed).rejects.toThrow('disk full');
    expect(guard()).toEqual([true, 1]);
    await act(async () => held.south.done());
    expect(await second).toBe('south');
    expect(guard()).toEqual([false, 0]);
  });
});
