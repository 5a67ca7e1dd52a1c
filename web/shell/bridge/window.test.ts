import { afterEach, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import scriptText from '../../../src/framework/core/ipc/ipc_script.js?raw';
import { getCurrentWindow, type CloseRequestedEvent } from './window';
import type { UnlistenFn } from './events';

type Answer = { ok: true; value: unknown } | { ok: false; error: string };

// The real injected script, with a host that records each call and answers it;
// the test sends the host's events.
let calls: { cmd: string; args: Record<string, unknown> }[] = [];
let answer: (cmd: string) => Answer = () => ({ ok: true, value: null });
let seq = 0;

function hostSends(item: Record<string, unknown>) {
  window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, ...item }));
}

const settle = () => new Promise((resolve) => setTimeout(resolve, 0));

beforeAll(() => {
  const postMessage = (text: string) => {
    const message = JSON.parse(text);
    if (!('id' in message)) {
      return;
    }
    calls.push({ cmd: message.cmd, args: message.args });
    const reply = answer(message.cmd);
    queueMicrotask(() => hostSends({ id: message.id, ...reply }));
  };
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
});

let unlistens: UnlistenFn[] = [];

beforeEach(() => {
  calls = [];
  answer = () => ({ ok: true, value: null });
});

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
    expect(calls).toEqual([{ cmd: `plugin:window|${cmd}`, args }]);
  });

  it('answers what the host reads of the window', async () => {
    answer = (cmd) => ({ ok: true, value: cmd === 'plugin:window|theme' ? 'dark' : true });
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
    hostSends({ event: 'resized', payload: { width: 1920, height: 1080 } });
    unlisten();
    hostSends({ event: 'resized', payload: { width: 1440, height: 900 } });
    expect(sizes).toEqual([{ width: 1920, height: 1080 }]);
    expect(calls).toEqual([]);
  });
});

describe('close requests', () => {
  it('registers each handler with the host and removes it there once', async () => {
    const unlisten = await guard(() => {});
    expect(calls).toEqual([{ cmd: 'plugin:event|listen', args: { event: 'close-requested', handler: expect.any(Number) } }]);
    const id = calls[0].args.handler;
    unlisten();
    unlisten();
    expect(calls.slice(1)).toEqual([{ cmd: 'plugin:event|unlisten', args: { event: 'close-requested', eventId: id } }]);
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
    calls = [];
    hostSends({ event: 'close-requested', payload: {} });
    await settle();
    expect(heard).toEqual(['first', 'second saw true']);
    expect(calls).toEqual([]);
  });

  it('waits for an async handler before deciding', async () => {
    let release = () => {};
    await guard(async (event) => {
      await new Promise<void>((resolve) => (release = resolve));
      event.preventDefault();
    });
    calls = [];
    hostSends({ event: 'close-requested', payload: {} });
    await settle();
    release();
    await settle();
    expect(calls).toEqual([]);
  });

  it('closes for real when no handler prevents it: the host forgets the handlers first', async () => {
    await guard(() => {});
    await guard(() => {
      throw new Error('a faulty handler');
    });
    const ids = calls.map((call) => call.args.handler);
    calls = [];
    const errors: unknown[] = [];
    const host = globalThis as { reportError?: (error: unknown) => void };
    const previous = host.reportError;
    host.reportError = (error) => errors.push(error);
    hostSends({ event: 'close-requested', payload: {} });
    await settle();
    await settle();
    host.reportError = previous;
    expect(calls).toEqual([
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
    calls = [];
    // The host emitted before it saw the removal.
    hostSends({ event: 'close-requested', payload: {} });
    await settle();
    expect(called).toBe(false);
    expect(calls).toEqual([{ cmd: 'plugin:window|close', args: {} }]);
  });

  it('a registration the host refuses is not installed', async () => {
    answer = (cmd) =>
      cmd === 'plugin:event|listen'
        ? { ok: false, error: 'Command plugin:event|listen not allowed by ACL' }
        : { ok: true, value: null };
    let called = false;
    await expect(appWindow.onCloseRequested(() => void (called = true))).rejects.toBe(
      'Command plugin:event|listen not allowed by ACL',
    );
    answer = () => ({ ok: true, value: null });
    calls = [];
    hostSends({ event: 'close-requested', payload: {} });
    await settle();
    expect(called).toBe(false);
    expect(calls).toEqual([{ cmd: 'plugin:window|close', args: {} }]);
  });
});
