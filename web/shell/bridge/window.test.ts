import { afterEach, describe, expect, it } from 'vitest';
import { getCurrentWindow, type CloseRequestedEvent } from './window';
import type { UnlistenFn } from './events';
import { useFakeHost } from './testing/fakeHost';

// The host answers each call; the test sends the host's events.
const host = useFakeHost();

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

let unlistens: UnlistenFn[] = [];

afterEach(() => {
  for (const unlisten of unlistens) unlisten();
  unlistens = [];
});

const appWindow = getCurrentWindow();

async function guard(handler: (event: CloseRequestedEvent) => void | Promise<void>) {
  const unlisten = await appWindow.onCloseRequested(handler);
  unlistens.push(unlisten);
  return unlisten;
}

describe('window controls', () => {
  it.each([
    { call: () => appWindow.close(), cmd: 'close', args: {} },
    { call: () => appWindow.minimize(), cmd: 'minimize', args: {} },
    { call: () => appWindow.toggleMaximize(), cmd: 'toggle_maximize', args: {} },
    { call: () => appWindow.startDragging(), cmd: 'start_dragging', args: {} },
    { call: () => appWindow.setTheme('dark'), cmd: 'set_theme', args: { theme: 'dark' } },
    { call: () => appWindow.setTheme(null), cmd: 'set_theme', args: { theme: null } },
  ])('$cmd $args reaches the window plug-in', async ({ call, cmd, args }) => {
    await call();
    expect(host.calls).toEqual([{ cmd: `plugin:window|${cmd}`, args }]);
  });

  it('answers what the host reads of the window', async () => {
    host.answer = (cmd) => ({ ok: true, value: cmd === 'plugin:window|theme' ? 'dark' : true });
    await expect(appWindow.isMaximized()).resolves.toBe(true);
    await expect(appWindow.isMinimized()).resolves.toBe(true);
    await expect(appWindow.theme()).resolves.toBe('dark');
  });

  it('is one window for the whole page', () => {
    expect(getCurrentWindow()).toBe(appWindow);
  });

  it('hands each resize to the handler until it is removed', async () => {
    const sizes: unknown[] = [];
    const unlisten = await appWindow.onResized((size) => sizes.push(size));
    host.send({ event: 'resized', payload: { width: 1920, height: 1080 } });
    unlisten();
    host.send({ event: 'resized', payload: { width: 1440, height: 900 } });
    expect(sizes).toEqual([{ width: 1920, height: 1080 }]);
    expect(host.calls).toEqual([]);
  });
});

describe('close requests', () => {
  it('registers each handler with the host and removes it there once', async () => {
    const unlisten = await guard(() => {});
    expect(host.calls).toEqual([{ cmd: 'plugin:event|listen', args: { event: 'close-requested', handler: expect.any(Number) } }]);
    const id = host.calls[0].args.handler;
    unlisten();
    unlisten();
    expect(host.calls.slice(1)).toEqual([{ cmd: 'plugin:event|unlisten', args: { event: 'close-requested', eventId: id } }]);
  });

  it('keeps the window open when a handler prevents the close', async () => {
    const heard: string[] = [];
    await guard((event) => {
      heard.push('first');
      event.preventDefault();
    });
    await guard((event) => {
      heard.push(`second saw ${event.defaultPrevented}`);
    });
    host.calls = [];
    host.send({ event: 'close-requested', payload: {} });
    await settle();
    expect(heard).toEqual(['first', 'second saw true']);
    expect(host.calls).toEqual([]);
  });

  it('waits for an async handler before deciding', async () => {
    let release = () => {};
    await guard(async (event) => {
      await new Promise<void>((resolve) => (release = resolve));
      event.preventDefault();
    });
    host.calls = [];
    host.send({ event: 'close-requested', payload: {} });
    await settle();
    release();
    await settle();
    expect(host.calls).toEqual([]);
  });

  it('closes for real when no handler prevents it: the host forgets the handlers first', async () => {
    await guard(() => {});
    await guard(() => {
      throw new Error('a faulty handler');
    });
    const ids = host.calls.map((call) => call.args.handler);
    host.calls = [];
    const errors: unknown[] = [];
    const scope = globalThis as { reportError?: (error: unknown) => void };
    const previous = scope.reportError;
    scope.reportError = (error) => errors.push(error);
    host.send({ event: 'close-requested', payload: {} });
    await settle();
    await settle();
    scope.reportError = previous;
    expect(host.calls).toEqual([
      ...ids.map((id) => ({ cmd: 'plugin:event|unlisten', args: { event: 'close-requested', eventId: id } })),
      { cmd: 'plugin:window|close', args: {} },
    ]);
    expect(errors).toHaveLength(1);
  });

  it('a handler removed before the close calls nothing, and the close goes through', async () => {
    let called = false;
    const unlisten = await guard(() => {
      called = true;
    });
    unlisten();
    host.calls = [];
    // The host emitted before it saw the removal.
    host.send({ event: 'close-requested', payload: {} });
    await settle();
    expect(called).toBe(false);
    expect(host.calls).toEqual([{ cmd: 'plugin:window|close', args: {} }]);
  });

  it('a registration the host refuses is not installed', async () => {
    host.answer = (cmd) =>
      cmd === 'plugin:event|listen'
        ? { ok: false, error: 'Command plugin:event|listen not allowed by ACL' }
        : { ok: true, value: null };
    let called = false;
    await expect(appWindow.onCloseRequested(() => void (called = true))).rejects.toBe(
      'Command plugin:event|listen not allowed by ACL',
    );
    host.answer = () => ({ ok: true, value: null });
    host.calls = [];
    host.send({ event: 'close-requested', payload: {} });
    await settle();
    expect(called).toBe(false);
    expect(host.calls).toEqual([{ cmd: 'plugin:window|close', args: {} }]);
  });
});
