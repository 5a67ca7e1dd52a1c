import { beforeAll, beforeEach } from 'vitest';
import { bridgeScript as scriptText } from '../../../../src/framework/core/ipc/bridgeScript';

// Test helpers: the real injected script in the test's window, with the desktop transport and a
// host played by the test.

// `bytes`: a byte reply as the host sends a short one, the array of its numbers.
// `tables`: several results in one reply, each `{table}` (column names, then rows) or `{error}`.
export type Answer =
  | { ok: true; value: unknown }
  | { ok: true; bytes: number[] }
  | { ok: true; tables: unknown[] }
  | { ok: false; error: string };

export interface HostCall {
  cmd: string;
  args: Record<string, unknown>;
}

/** An item the host sends: a reply, an event or a channel message; it gets the next sequence number. */
export type SendToPage = (item: Record<string, unknown>) => void;

/**
 * Runs the injected script once in this window. Every text the page posts goes to `postMessage`;
 * the function returned sends the host's items, numbered in order the way the host numbers them.
 */
export function injectBridge(postMessage: (text: string) => void): SendToPage {
  let seq = 0;
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
  return (item) => window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, ...item }));
}

export interface FakeHost {
  /** The calls the page made since the last test began, in order. A test may empty it. */
  calls: HostCall[];
  /** How the host answers each call (a promise holds the reply back); set back to the default before every test. */
  answer: (cmd: string, args: Record<string, unknown>) => Answer | Promise<Answer>;
  /** Sends an item to the page as the host would. */
  send: SendToPage;
}

/**
 * A host that records each call and answers it a microtask later, as the native side would,
 * with `answer`. It injects the script before the file's tests and forgets calls and any
 * changed answer before each test. By default every call answers null.
 */
export function useFakeHost(
  defaultAnswer: (cmd: string, args: Record<string, unknown>) => Answer | Promise<Answer> = () => ({ ok: true, value: null }),
): FakeHost {
  let send: SendToPage = () => {
    throw new Error('Sending to the page failed: the bridge is injected in beforeAll');
  };
  const host: FakeHost = {
    calls: [],
    answer: defaultAnswer,
    send: (item) => send(item),
  };

  beforeAll(() => {
    send = injectBridge((text) => {
      const message = JSON.parse(text);
      // Only calls carry an id; the script's other messages (its hello) are not calls.
      if (!('id' in message)) {
        return;
      }
      host.calls.push({ cmd: message.cmd, args: message.args });
      const reply = host.answer(message.cmd, message.args);
      if (reply instanceof Promise) void reply.then((late) => send({ id: message.id, ...late }));
      else queueMicrotask(() => send({ id: message.id, ...reply }));
    });
  });

  beforeEach(() => {
    host.calls = [];
    host.answer = defaultAnswer;
  });

  return host;
}
