import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { Channel, emit, emitTo, getVersion, invoke, isInsideHost, listen, once } from './index';
import { injectBridge, type Answer, type SendToPage } from './testing/fakeHost';

interface SentCall {
  id: number;
  cmd: string;
  args: Record<string, unknown>;
}

// A host that records everything the page sends; the test plays the host's replies.
let sent: SentCall[] = [];
let hostSends: SendToPage;

function replyToLast(reply: Answer) {
  hostSends({ id: sent[sent.length - 1].id, ...reply });
}

beforeAll(() => {
  hostSends = injectBridge((text) => sent.push(JSON.parse(text)));
});

beforeEach(() => {
  sent = [];
});

describe('the bridge inside the host', () => {
  it('knows it is inside', () => {
    expect(isInsideHost()).toBe(true);
  });

  it('passes a host error through as the same text', async () => {
    const call = invoke('no_such_command');
    replyToLast({ ok: false, error: 'Command no_such_command not found' });
    await expect(call).rejects.toBe('Command no_such_command not found');
  });

  it('asks the app plug-in for the version', async () => {
    const version = getVersion();
    expect(sent).toEqual([{ id: expect.any(Number), cmd: 'plugin:app|version', args: {} }]);
    replyToLast({ ok: true, value: '3.20.0' });
    await expect(version).resolves.toBe('3.20.0');
  });

  it.each([
    {
      name: 'emit',
      call: () => emit('fleet-changed', { count: 2 }),
      expected: { cmd: 'plugin:event|emit', args: { event: 'fleet-changed', payload: { count: 2 } } },
    },
    {
      name: 'emitTo',
      call: () => emitTo('video', 'fleet-changed', [1]),
      expected: { cmd: 'plugin:event|emit_to', args: { target: 'video', event: 'fleet-changed', payload: [1] } },
    },
  ])('$name sends the event plug-in call', async ({ call, expected }) => {
    const done = call();
    expect(sent).toEqual([{ id: expect.any(Number), ...expected }]);
    replyToLast({ ok: true, value: null });
    await expect(done).resolves.toBeUndefined();
  });

  it('listen hands over events until unlistened', async () => {
    const seen: unknown[] = [];
    const unlisten = await listen<number>('depth', (event) => seen.push(event.payload));
    hostSends({ event: 'depth', payload: 12 });
    unlisten();
    hostSends({ event: 'depth', payload: 13 });
    expect(seen).toEqual([12]);
  });

  it('once fires a single time', async () => {
    const seen: unknown[] = [];
    await once('saved', (event) => seen.push(event));
    hostSends({ event: 'saved', payload: 'a' });
    hostSends({ event: 'saved', payload: 'b' });
    expect(seen).toEqual([{ event: 'saved', payload: 'a' }]);
  });
});

describe('Channel', () => {
  it('travels in args as its channel text', () => {
    const channel = new Channel<number>();
    void invoke('download', { onProgress: channel });
    expect(sent[0].args).toEqual({ onProgress: `__CHANNEL__:${channel.id}` });
    expect(JSON.stringify(channel)).toBe(`"__CHANNEL__:${channel.id}"`);
    channel.close();
  });

  it('gives distinct ids to live channels', () => {
    const a = new Channel();
    const b = new Channel();
    expect(a.id).not.toBe(b.id);
    a.close();
    b.close();
  });

  it('hands over messages that came before the handler was set, then the end', () => {
    const channel = new Channel<string>();
    const seen: string[] = [];
    hostSends({ channel: channel.id, index: 1, message: 'second' });
    hostSends({ channel: channel.id, index: 0, message: 'first' });
    channel.onmessage = (message) => seen.push(message);
    hostSends({ channel: channel.id, index: 3, end: true });
    hostSends({ channel: channel.id, index: 2, message: 'third' });
    expect(channel.ended).toBe(true);
    let ended = false;
    channel.onend = () => (ended = true);
    expect(seen).toEqual(['first', 'second', 'third']);
    expect(ended).toBe(true);
  });

  it('hears nothing after close', () => {
    const channel = new Channel<string>();
    const seen: string[] = [];
    channel.onmessage = (message) => seen.push(message);
    hostSends({ channel: channel.id, index: 0, message: 'kept' });
    channel.close();
    hostSends({ channel: channel.id, index: 1, message: 'dropped' });
    expect(seen).toEqual(['kept']);
  });
});
