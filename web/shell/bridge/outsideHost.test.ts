import { describe, expect, it } from 'vitest';
import { Channel, emit, emitTo, getVersion, invoke, isInsideHost, listen, once } from './index';

// A plain browser tab: nothing was injected.
describe('the bridge outside the host', () => {
  it('says it is not inside the host', () => {
    expect(isInsideHost()).toBe(false);
  });

  it.each([
    { name: 'invoke', call: () => invoke('plugin:app|version') },
    { name: 'getVersion', call: () => getVersion() },
    { name: 'listen', call: () => listen('tick', () => {}) },
    { name: 'once', call: () => once('tick', () => {}) },
    { name: 'emit', call: () => emit('tick', 1) },
    { name: 'emitTo', call: () => emitTo('video', 'tick', 1) },
  ])('$name rejects with a TypeError instead of throwing', async ({ call }) => {
    let result: Promise<unknown> | undefined;
    expect(() => {
      result = call();
    }).not.toThrow();
    await expect(result).rejects.toBeInstanceOf(TypeError);
  });

  it('refuses to make a channel', () => {
    expect(() => new Channel()).toThrow(TypeError);
  });
});
