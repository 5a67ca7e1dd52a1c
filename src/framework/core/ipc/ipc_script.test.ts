import { JSDOM } from 'jsdom';
import { describe, expect, it } from 'vitest';
import { bridgeScript as scriptText } from './bridgeScript';

type HostWindow = Window & { __VELMORA_IPC__: VelmoraIpc };

interface SentCall {
  id: number;
  cmd: string;
  args: unknown;
}

// A fresh window per case: the global is not configurable, so it cannot be
// reset inside one document.
function loadWebkitPage() {
  const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
    url: 'http://127.0.0.1:4100/index.html',
    runScripts: 'outside-only',
  });
  const window = dom.window as unknown as HostWindow;
  const sent: SentCall[] = [];
  const posted: string[] = [];
  const errors: unknown[] = [];
  Object.assign(window, {
    webkit: {
      messageHandlers: {
        velmora: {
          postMessage: (text: string) => {
            posted.push(text);
            const message = JSON.parse(text);
            if (!('hello' in message)) sent.push(message);
          },
        },
      },
    },
    reportError: (error: unknown) => errors.push(error),
  });
  dom.window.eval(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`);
  const ipc = window.__VELMORA_IPC__;
  return { window, ipc, sent, posted, errors, receive: (data: unknown) => ipc.__receive(data) };
}

type Settled = { ok: true; value: unknown } | { ok: false; error: unknown };

function settle(promise: Promise<unknown>): Promise<Settled> {
  return promise.then(
    (value) => ({ ok: true, value }),
    (error: unknown) => ({ ok: false, error }),
  );
}

// Lets promise callbacks of the page's realm run.
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('the injected global', () => {
  it('cannot be replaced, deleted or changed by page code', () => {
    const { window, ipc } = loadWebkitPage();
    const page = window as unknown as { eval(code: string): unknown };
    const invoke = ipc.invoke;
    page.eval('window.__VELMORA_IPC__ = { invoke: () => "fake" };');
    expect(() => page.eval('"use strict"; window.__VELMORA_IPC__ = {};')).toThrow();
    expect(() => page.eval('"use strict"; window.__VELMORA_IPC__.invoke = () => "fake";')).toThrow();
    page.eval('delete window.__VELMORA_IPC__;');
    expect(window.__VELMORA_IPC__).toBe(ipc);
    expect(window.__VELMORA_IPC__.invoke).toBe(invoke);
  });

  it('keeps the first instance when injected twice, and says hello once', () => {
    const { window, ipc, posted } = loadWebkitPage();
    (window as unknown as { eval(code: string): unknown }).eval(scriptText);
    expect(window.__VELMORA_IPC__).toBe(ipc);
    expect(posted).toEqual(['{"hello":1}']);
  });
});

describe('byte arrays in the arguments', () => {
  it('go out as JSON arrays of numbers, wherever they sit', () => {
    const { window, ipc, sent } = loadWebkitPage();
    const Bytes = (window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array;
    const all = new Bytes(256).map((_, i) => i);
    void ipc.invoke('write_export_file', { path: '/tmp/a', bytes: all });
    void ipc.invoke('two', { a: new Bytes([]), nested: { b: new Bytes([7, 255]) }, list: [new Bytes([0])] });
    expect(sent[0].args).toEqual({ path: '/tmp/a', bytes: Array.from({ length: 256 }, (_, i) => i) });
    expect(sent[1].args).toEqual({ a: [], nested: { b: [7, 255] }, list: [[0]] });
  });

  it('leave page texts that look like the marker alone', () => {
    const { ipc, sent } = loadWebkitPage();
    const text = '\u0000bytes-abc:0';
    void ipc.invoke('text', { text, quoted: '"' + text + '"' });
    expect(sent[0].args).toEqual({ text, quoted: '"' + text + '"' });
  });
});

// The host's reading of a posted frame, with each byte argument as a plain array.
async function readFrame(window: Window, body: Blob | Uint8Array) {
  // A jsdom Blob reads through its FileReader only.
  const buffer =
    'byteLength' in body
      ? body.slice().buffer
      : await new Promise<ArrayBuffer>((resolve) => {
          const reader = new (window as unknown as { FileReader: typeof FileReader }).FileReader();
          reader.onload = () => resolve(reader.result as ArrayBuffer);
          reader.readAsArrayBuffer(body);
        });
  const view = new DataView(buffer);
  const headerLength = view.getUint32(0, true);
  const { bytesMark: mark, bytesLengths: lengths, ...call } = JSON.parse(
    new TextDecoder().decode(new Uint8Array(buffer, 4, headerLength)),
  );
  const parts: number[][] = [];
  let at = 4 + headerLength;
  for (const length of lengths as number[]) {
    parts.push(Array.from(new Uint8Array(buffer, at, length)));
    at += length;
  }
  expect(at).toBe(buffer.byteLength);
  const replace = (value: unknown): unknown => {
    if (typeof value === 'string' && value.startsWith(mark)) return parts[Number(value.slice(mark.length))];
    if (Array.isArray(value)) return value.map(replace);
    if (value !== null && typeof value === 'object')
      return Object.fromEntries(Object.entries(value).map(([k, v]) => [k, replace(v)]));
    return value;
  };
  return { ...call, args: replace(call.args) };
}

describe('large byte arrays', () => {
  function withFetch(answer: () => Promise<{ ok: boolean; status: number; text(): Promise<string> }>) {
    const page = loadWebkitPage();
    const posts: { url: string; init: { method: string; body: Blob | Uint8Array } }[] = [];
    Object.assign(page.window, {
      fetch: (url: string, init: { method: string; body: Blob | Uint8Array }) => {
        posts.push({ url, init });
        return answer();
      },
    });
    return { ...page, posts };
  }

  const accepted = () => Promise.resolve({ ok: true, status: 204, text: () => Promise.resolve('') });

  it('over the host\'s cap are refused with its words before anything is copied or posted', async () => {
    const { window, ipc, posts, sent } = withFetch(accepted);
    const Bytes = (window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array;
    // Never written, so it costs no memory.
    const huge = new Bytes(1024 ** 3);
    const result = await settle(ipc.invoke('plugin:fs|write_file', { path: '/tmp/big', data: huge }));
    expect(result.ok).toBe(false);
    const text = String((result as { error: unknown }).error);
    expect(text).toMatch(
      /^Sending the call to the host failed: Reading the page frame failed: the call declares \d+ bytes, more than the 1073741824 a call may carry$/,
    );
    // The whole frame is counted: its bytes, the call's text and the length before it.
    expect(Number(text.match(/declares (\d+)/)![1])).toBeGreaterThan(1024 ** 3 + 4);
    expect(posts).toEqual([]);
    expect(sent).toEqual([]);
  });

  it('are posted whole as one buffer from the desktop; smaller ones stay in the text', async () => {
    const { window, ipc, sent, posts, receive } = withFetch(accepted);
    const Bytes = (window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array;
    const big = new Bytes(70_000).map((_, i) => i % 251);
    const small = new Bytes([4, 5]);
    const result = settle(ipc.invoke('write_export_file', { path: '/tmp/a', bytes: big, more: { small } }));
    void ipc.invoke('small', { bytes: small });
    expect(posts).toHaveLength(1);
    // The length the host reads the body against is the body's own.
    expect(posts[0].url).toBe(`/__velmora/ipc-frame?length=${(posts[0].init.body as Uint8Array).byteLength}`);
    expect(posts[0].init.method).toBe('POST');
    expect('byteLength' in posts[0].init.body).toBe(true);
    const call = await readFrame(window, posts[0].init.body);
    expect(call).toEqual({ id: 1, cmd: 'write_export_file', args: { path: '/tmp/a', bytes: Array.from(big), more: { small: [4, 5] } } });
    expect(sent).toEqual([{ id: 2, cmd: 'small', args: { bytes: [4, 5] } }]);
    receive({ seq: 0, id: 1, ok: true, value: null });
    expect(await result).toEqual({ ok: true, value: null });
  });

  it.each([
    {
      name: 'a refused frame rejects with the host\'s text',
      answer: () => Promise.resolve({ ok: false, status: 400, text: () => Promise.resolve('Reading the page frame failed: x') }),
      error: 'Sending the call to the host failed: Reading the page frame failed: x',
    },
    {
      name: 'a failed post rejects with its cause',
      answer: () => Promise.reject(new TypeError('Failed to fetch')),
      error: 'Sending the call to the host failed: Failed to fetch',
    },
  ])('$name', async ({ answer, error }) => {
    const { window, ipc } = withFetch(answer);
    const Bytes = (window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array;
    expect(await settle(ipc.invoke('write_export_file', { bytes: new Bytes(100_000) }))).toEqual({ ok: false, error });
  });
});

describe('large byte arrays from the desktop', () => {
  const PIECE = 8 * 1024 * 1024;
  type Answer = { ok: boolean; status: number; text(): Promise<string> };
  const answer = (status: number, text = ''): Answer => ({ ok: status < 300, status, text: () => Promise.resolve(text) });

  // Each post waits for the answer the case gives it, so the order of posts can be seen.
  function withHost(answers: Answer[]) {
    const page = loadWebkitPage();
    const posts: { url: string; body: Uint8Array; answer(): void }[] = [];
    Object.assign(page.window, {
      fetch: (url: string, init: { body: Uint8Array }) =>
        new Promise((resolve) => {
          const next = answers.shift()!;
          posts.push({ url, body: init.body, answer: () => resolve(next) });
        }),
    });
    const Bytes = (page.window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array;
    return { ...page, posts, Bytes };
  }

  async function answerAll(posts: { answer(): void }[]) {
    for (let n = 0; n < posts.length; n++) {
      posts[n].answer();
      await flush();
      await flush();
    }
  }

  it('go in pieces, one at a time, under the upload id the host gives, and join into the frame', async () => {
    const { ipc, posts, Bytes, receive } = withHost([answer(202, 'u1'), answer(202, 'u1'), answer(204)]);
    // Two arrays, so one piece joins the end of one to the start of the next.
    const first = new Bytes(PIECE + 100).map((_, i) => i % 253);
    const second = new Bytes(PIECE).map((_, i) => i % 241);
    const result = settle(ipc.invoke('plugin:fs|write_file', { path: '/tmp/a', data: first, more: second }));
    await flush();
    expect(posts).toHaveLength(1);
    await answerAll(posts);
    expect(posts).toHaveLength(3);

    const size = posts.reduce((sum, post) => sum + post.body.length, 0);
    expect(posts.map((post) => post.url)).toEqual([
      `/__velmora/ipc-frame?length=${size}&piece=${PIECE}`,
      `/__velmora/ipc-frame?length=${size}&piece=${PIECE}&upload=u1&offset=${PIECE}`,
      `/__velmora/ipc-frame?length=${size}&piece=${size - 2 * PIECE}&upload=u1&offset=${2 * PIECE}`,
    ]);
    const frame = Buffer.concat(posts.map((post) => post.body));
    const headerLength = frame.readUInt32LE(0);
    const header = JSON.parse(frame.subarray(4, 4 + headerLength).toString());
    expect(header).toMatchObject({ id: 1, cmd: 'plugin:fs|write_file', bytesLengths: [first.length, second.length] });
    const bytesAt = 4 + headerLength;
    expect(frame.subarray(bytesAt, bytesAt + first.length).equals(first)).toBe(true);
    expect(frame.subarray(bytesAt + first.length).equals(second)).toBe(true);

    receive({ seq: 0, id: 1, ok: true, value: null });
    expect(await result).toEqual({ ok: true, value: null });
  });

  it.each([
    {
      name: 'a refused piece rejects with the host\'s text and sends no more',
      answers: [answer(202, 'u1'), answer(400, 'Reading the page frame failed: the piece ended after 3 of its declared 8388608 bytes')],
      posts: 2,
      error: 'Sending the call to the host failed: Reading the page frame failed: the piece ended after 3 of its declared 8388608 bytes',
    },
    {
      name: 'a call the host ran before its last piece rejects',
      answers: [answer(204)],
      posts: 1,
      error: 'Sending the call to the host failed: the host answered 204 before the last piece of the call',
    },
  ])('$name', async ({ answers, posts: count, error }) => {
    const { ipc, posts, Bytes } = withHost(answers);
    const result = settle(ipc.invoke('plugin:fs|write_file', { data: new Bytes(3 * PIECE) }));
    await answerAll(posts);
    expect(await result).toEqual({ ok: false, error });
    expect(posts).toHaveLength(count);
  });

  it('stop once the call failed for another cause', async () => {
    const { ipc, posts, Bytes, receive } = withHost([answer(202, 'u1'), answer(202, 'u1')]);
    const result = settle(ipc.invoke('plugin:fs|write_file', { data: new Bytes(3 * PIECE) }));
    await flush();
    receive({ seq: 0, id: 1, ok: false, error: 'the host let the page go' });
    await answerAll(posts);
    expect(await result).toEqual({ ok: false, error: 'the host let the page go' });
    expect(posts).toHaveLength(1);
  });
});

describe('byte replies', () => {
  type Answer = { ok: boolean; status: number; text(): Promise<string>; arrayBuffer(): Promise<ArrayBuffer> };
  function withFetch(answer: (url: string) => Promise<Answer>, ipcPath?: string) {
    const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
      url: 'http://127.0.0.1:4100/index.html',
      runScripts: 'outside-only',
    });
    const fetched: { url: string; init: unknown }[] = [];
    Object.assign(dom.window, {
      webkit: { messageHandlers: { velmora: { postMessage: () => {} } } },
      fetch: (url: string, init: unknown) => {
        fetched.push({ url, init });
        return answer(url);
      },
      // jsdom's own lacks the streaming form the bridge uses.
      TextDecoder,
    });
    const path = ipcPath === undefined ? '' : `window.__VELMORA_IPC_PATH__ = ${JSON.stringify(ipcPath)};`;
    dom.window.eval(`window.__VELMORA_TRANSPORT__ = "webkit"; ${path}\n${scriptText}`);
    const window = dom.window as unknown as HostWindow;
    return { window, ipc: window.__VELMORA_IPC__, fetched };
  }
  const body = (bytes: number[]): Promise<Answer> =>
    Promise.resolve({ ok: true, status: 200, text: () => Promise.resolve(''), arrayBuffer: () => Promise.resolve(Uint8Array.from(bytes).buffer) });

  it('come inline as a Uint8Array of their numbers', async () => {
    const { window, ipc, fetched } = withFetch(() => body([]));
    const reply = ipc.invoke('bundle_read_file', { path: '/a' });
    ipc.__receive({ seq: 0, id: 1, ok: true, bytes: [0, 128, 255] });
    const bytes = (await reply) as Uint8Array;
    expect(bytes).toBeInstanceOf((window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array);
    expect(Array.from(bytes)).toEqual([0, 128, 255]);
    expect(fetched).toEqual([]);
  });

  it.each([
    { name: 'bytes', ipcPath: '/__velmora/ipc?label=video', reply: { fetch: 'ab12', length: 3 }, raw: [1, 2, 3], url: '/__velmora/ipc-bytes?label=video&id=ab12', value: [1, 2, 3] },
    { name: 'text with a BOM', ipcPath: undefined, reply: { fetch: 'cd', length: 5, text: true }, raw: [0xef, 0xbb, 0xbf, 0x68, 0x69], url: '/__velmora/ipc-bytes?id=cd', value: 'hi' },
    { name: 'text with two BOMs', ipcPath: undefined, reply: { fetch: 'ef', length: 8, text: true }, raw: [0xef, 0xbb, 0xbf, 0xef, 0xbb, 0xbf, 0x68, 0x69], url: '/__velmora/ipc-bytes?id=ef', value: '\ufeffhi' },
  ])('kept on the host are fetched once from the own origin: $name', async ({ ipcPath, reply, raw, url, value }) => {
    const { ipc, fetched } = withFetch(() => body(raw), ipcPath);
    const answer = ipc.invoke('plugin:fs|read_file', { path: '/a' });
    ipc.__receive({ seq: 0, id: 1, ok: true, bytes: reply });
    const got = await answer;
    expect(fetched).toEqual([{ url, init: { credentials: 'same-origin', cache: 'no-store' } }]);
    expect(typeof got === 'string' ? got : Array.from(got as Uint8Array)).toEqual(value);
  });

  it.each([
    {
      name: 'a refused fetch rejects with the host\'s text',
      answer: () => Promise.resolve({ ok: false, status: 404, text: () => Promise.resolve('The reply is not there.\n'), arrayBuffer: () => Promise.reject(new Error('no')) }),
      error: 'Reading the reply from the host failed: The reply is not there.',
    },
    {
      name: 'a failed fetch rejects with its cause',
      answer: () => Promise.reject(new TypeError('Failed to fetch')),
      error: 'Reading the reply from the host failed: Failed to fetch',
    },
  ])('$name', async ({ answer, error }) => {
    const { ipc } = withFetch(answer as () => Promise<Answer>);
    const reply = settle(ipc.invoke('plugin:fs|read_file', { path: '/a' }));
    ipc.__receive({ seq: 0, id: 1, ok: true, bytes: { fetch: 'x', length: 1 } });
    expect(await reply).toEqual({ ok: false, error });
  });
});

describe('invoke', () => {
  it('sends numbered calls with args defaulting to an empty object', () => {
    const { ipc, sent } = loadWebkitPage();
    void ipc.invoke('plugin:app|version');
    void ipc.invoke('open_project', { path: '/tmp/a' });
    void ipc.invoke('nothing', null);
    expect(sent).toEqual([
      { id: 1, cmd: 'plugin:app|version', args: {} },
      { id: 2, cmd: 'open_project', args: { path: '/tmp/a' } },
      { id: 3, cmd: 'nothing', args: {} },
    ]);
  });

  it.each([
    { name: 'a string value', reply: { ok: true, value: '3.20.0' }, expected: { ok: true, value: '3.20.0' } },
    { name: 'a null value', reply: { ok: true, value: null }, expected: { ok: true, value: null } },
    { name: 'an object value', reply: { ok: true, value: { a: [1, 2] } }, expected: { ok: true, value: { a: [1, 2] } } },
    { name: 'an empty table', reply: { ok: true, table: [] }, expected: { ok: true, value: [] } },
    {
      name: 'a table of two pairs, rebuilt as rows in order',
      reply: { ok: true, table: [['id', 'depth'], [[1, 12.5], [2, null]], ['name'], [['Arch']]] },
      expected: { ok: true, value: [{ id: 1, depth: 12.5 }, { id: 2, depth: null }, { name: 'Arch' }] },
    },
    {
      name: 'a table whose columns repeat a name, keeping the last value as JSON.parse would',
      reply: { ok: true, table: [['a', 'a'], [[1, 2]]] },
      expected: { ok: true, value: [{ a: 2 }] },
    },
    {
      name: 'several tables and errors, each rebuilt on its own in order',
      reply: { ok: true, tables: [{ table: [['id'], [[1], [2]]] }, { error: 'no such table: pois' }, { table: [] }] },
      expected: { ok: true, value: [{ rows: [{ id: 1 }, { id: 2 }] }, { error: 'no such table: pois' }, { rows: [] }] },
    },
    {
      name: 'an error, as the host wrote it',
      reply: { ok: false, error: 'Command no_such_command not found' },
      expected: { ok: false, error: 'Command no_such_command not found' },
    },
  ])('settles with $name', async ({ reply, expected }) => {
    const { ipc, sent, receive } = loadWebkitPage();
    const result = settle(ipc.invoke('x'));
    receive(JSON.stringify({ seq: 0, id: sent[0].id, ...reply }));
    expect(await result).toEqual(expected);
  });

  it('rebuilds a table column named __proto__ as an own property, not a prototype', async () => {
    const { ipc, sent, receive } = loadWebkitPage();
    const result = ipc.invoke('x') as Promise<Record<string, unknown>[]>;
    receive({ seq: 0, id: sent[0].id, ok: true, table: [['__proto__', 'b'], [[{ polluted: true }, 2]]] });
    const [row] = await result;
    expect(Object.keys(row)).toEqual(['__proto__', 'b']);
    expect(Object.getPrototypeOf(row)).not.toHaveProperty('polluted');
    expect(row).toEqual(JSON.parse('{"__proto__":{"polluted":true},"b":2}'));
  });

  it('matches replies to calls by id, whatever order they come back in', async () => {
    const { ipc, sent, receive } = loadWebkitPage();
    const first = settle(ipc.invoke('slow'));
    const second = settle(ipc.invoke('fast'));
    receive({ seq: 0, id: sent[1].id, ok: true, value: 'fast' });
    receive({ seq: 1, id: sent[0].id, ok: false, error: 'slow failed' });
    expect(await first).toEqual({ ok: false, error: 'slow failed' });
    expect(await second).toEqual({ ok: true, value: 'fast' });
  });

  it('rejects when the message handler throws, and forgets the call', async () => {
    const { window, ipc } = loadWebkitPage();
    const failure = new Error('handler gone');
    Object.assign(window, {
      webkit: { messageHandlers: { velmora: { postMessage: () => { throw failure; } } } },
    });
    expect(await settle(ipc.invoke('x'))).toEqual({ ok: false, error: failure });
  });

  it('rejects args that cannot become JSON without sending anything', async () => {
    const { ipc, sent } = loadWebkitPage();
    const looped: Record<string, unknown> = {};
    looped.self = looped;
    const result = await settle(ipc.invoke('x', looped));
    expect(result.ok).toBe(false);
    expect(sent).toEqual([]);
  });
});

describe('sequence order', () => {
  const event = (seq: number) => ({ seq, event: 'tick', payload: seq });

  // A number is one item on its own; an array is one batch.
  it.each([
    { name: 'in order', deliveries: [0, 1, 2], expected: [0, 1, 2] },
    { name: 'a later item held until the gap fills', deliveries: [1, 2, 0], expected: [0, 1, 2] },
    { name: 'nothing past a gap that stays open', deliveries: [0, 2, 3], expected: [0] },
    { name: 'duplicates once', deliveries: [0, 0, 1, 1, 0], expected: [0, 1] },
    { name: 'one batch', deliveries: [[0, 1, 2]], expected: [0, 1, 2] },
    { name: 'a batch out of order', deliveries: [[2, 0, 1]], expected: [0, 1, 2] },
    { name: 'a batch that fills an earlier gap', deliveries: [2, 3, [0, 1]], expected: [0, 1, 2, 3] },
    { name: 'a batch held behind a gap', deliveries: [[1, 2], 0], expected: [0, 1, 2] },
  ])('delivers $name', async ({ deliveries, expected }) => {
    const { ipc, receive } = loadWebkitPage();
    const seen: unknown[] = [];
    await ipc.listen('tick', (message) => seen.push(message.payload));
    for (const delivery of deliveries) {
      receive(JSON.stringify(Array.isArray(delivery) ? delivery.map(event) : event(delivery)));
    }
    expect(seen).toEqual(expected);
  });

  it('keeps an event emitted before a reply ahead of it, across kinds', async () => {
    const { ipc, sent, receive } = loadWebkitPage();
    const order: string[] = [];
    await ipc.listen('udp-stopped', () => order.push('event'));
    const reply = ipc.invoke('udp_stop_listening').then(() => order.push('reply'));
    receive({ seq: 1, id: sent[0].id, ok: true, value: null });
    await flush();
    expect(order).toEqual([]);
    receive({ seq: 0, event: 'udp-stopped', payload: { port: 5000 } });
    await reply;
    expect(order).toEqual(['event', 'reply']);
  });

  it('accepts items as objects as well as JSON text', () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: unknown[] = [];
    void ipc.listen('tick', (message) => seen.push(message.payload));
    receive({ seq: 0, event: 'tick', payload: 'object' });
    receive([{ seq: 1, event: 'tick', payload: 'array' }]);
    receive('{"seq":2,"event":"tick","payload":"text"}');
    expect(seen).toEqual(['object', 'array', 'text']);
  });

  it('reports text that is not JSON and goes on with the next item', () => {
    const { ipc, receive, errors } = loadWebkitPage();
    const seen: unknown[] = [];
    void ipc.listen('tick', (message) => seen.push(message.payload));
    receive('{not json');
    receive({ seq: 0, event: 'tick', payload: 1 });
    expect(errors).toHaveLength(1);
    expect(String((errors[0] as Error).message)).toMatch(/^Reading a message from the host failed: /);
    expect(seen).toEqual([1]);
  });
});

describe('a bound on what the page leaves unread', () => {
  const acks = (posted: string[]) => posted.filter((text) => text.startsWith('{"ack"')).map((text) => JSON.parse(text).ack);

  it.each([
    { name: '63 small batches: none yet', batches: Array(63).fill(10), expected: [] },
    { name: 'the 64th batch', batches: Array(130).fill(10), expected: [64, 128] },
    { name: 'a batch of a million characters at once', batches: [5, 1 << 20, 5], expected: [2] },
    { name: 'characters summed over batches', batches: [1 << 19, 1 << 19, 7], expected: [2] },
  ])('acknowledges the batches taken by count: $name', ({ batches, expected }) => {
    const { posted, receive } = loadWebkitPage();
    batches.forEach((length, seq) => receive(JSON.stringify([{ seq, event: 'pad', payload: 'x'.repeat(length) }])));
    expect(acks(posted)).toEqual(expected);
  });

  it('fails every waiting and later call once the host lets it go, and sends nothing more', async () => {
    const { ipc, sent, posted, receive } = loadWebkitPage();
    const waiting = settle(ipc.invoke('bundle_read_file', { path: '/a' }));
    receive({ closed: true });
    expect(await waiting).toEqual({ ok: false, error: 'The connection to the host was closed.' });
    expect(await settle(ipc.invoke('greet', { name: 'x' }))).toEqual({ ok: false, error: 'The connection to the host was closed.' });
    expect(sent.map((call) => call.cmd)).toEqual(['bundle_read_file']);
    const before = posted.length;
    for (let seq = 0; seq < 100; seq += 1) receive({ seq, event: 'late', payload: seq });
    expect(posted).toHaveLength(before);
  });
});

describe('listen', () => {
  it('hands each handler the event name and payload', async () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: unknown[] = [];
    await ipc.listen('project-saved', (message) => seen.push(message));
    receive({ seq: 0, event: 'project-saved', payload: { name: 'Reef' } });
    receive({ seq: 1, event: 'other', payload: 1 });
    expect(seen).toEqual([{ event: 'project-saved', payload: { name: 'Reef' } }]);
  });

  it('stops calling a handler once unlistened, leaving the others', async () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: string[] = [];
    const unlistenA = await ipc.listen('tick', () => seen.push('a'));
    await ipc.listen('tick', () => seen.push('b'));
    receive({ seq: 0, event: 'tick', payload: null });
    unlistenA();
    unlistenA();
    receive({ seq: 1, event: 'tick', payload: null });
    expect(seen).toEqual(['a', 'b', 'b']);
  });

  it('treats the same function listened twice as two registrations', async () => {
    const { ipc, receive } = loadWebkitPage();
    let calls = 0;
    const handler = () => (calls += 1);
    const unlistenFirst = await ipc.listen('tick', handler);
    await ipc.listen('tick', handler);
    receive({ seq: 0, event: 'tick', payload: null });
    unlistenFirst();
    receive({ seq: 1, event: 'tick', payload: null });
    expect(calls).toBe(3);
  });

  it('lets a handler unlisten another during the same delivery', async () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: string[] = [];
    let unlistenB: () => void = () => {};
    await ipc.listen('tick', () => {
      seen.push('a');
      unlistenB();
    });
    unlistenB = await ipc.listen('tick', () => seen.push('b'));
    receive({ seq: 0, event: 'tick', payload: null });
    expect(seen).toEqual(['a']);
  });

  it('reports a throwing handler and still runs the rest', async () => {
    const { ipc, receive, errors } = loadWebkitPage();
    const seen: string[] = [];
    const boom = new Error('boom');
    await ipc.listen('tick', () => {
      throw boom;
    });
    await ipc.listen('tick', () => seen.push('after'));
    receive([
      { seq: 0, event: 'tick', payload: null },
      { seq: 1, event: 'tick', payload: null },
    ]);
    expect(errors).toEqual([boom, boom]);
    expect(seen).toEqual(['after', 'after']);
  });
});

describe('channels', () => {
  const message = (seq: number, channel: number, index: number, value: unknown) => ({
    seq,
    channel,
    index,
    message: value,
  });
  const end = (seq: number, channel: number, index: number) => ({ seq, channel, index, end: true });

  it('numbers channels and writes them as their JSON form', () => {
    const { ipc, sent } = loadWebkitPage();
    const first = ipc.registerChannel(() => {});
    const second = ipc.registerChannel(() => {});
    expect(second).not.toBe(first);
    const channel = { toJSON: () => `${ipc.channelPrefix}${second}` };
    void ipc.invoke('download', { onProgress: channel });
    expect(sent[0].args).toEqual({ onProgress: `__CHANNEL__:${second}` });
  });

  it.each([
    { name: 'in index order', indices: [0, 1, 2, 'end3'], expected: ['m0', 'm1', 'm2', 'end'] },
    { name: 'reordered by index', indices: [2, 0, 'end3', 1], expected: ['m0', 'm1', 'm2', 'end'] },
    { name: 'with the end first', indices: ['end2', 1, 0], expected: ['m0', 'm1', 'end'] },
    { name: 'with a missing index', indices: [0, 2, 'end3'], expected: ['m0'] },
    { name: 'with an empty stream', indices: ['end0'], expected: ['end'] },
  ])('delivers messages $name', ({ indices, expected }) => {
    const { ipc, receive } = loadWebkitPage();
    const seen: string[] = [];
    const id = ipc.registerChannel(
      (value) => seen.push(String(value)),
      () => seen.push('end'),
    );
    indices.forEach((index, seq) => {
      receive(
        typeof index === 'number' ? message(seq, id, index, `m${index}`) : end(seq, id, Number(index.slice(3))),
      );
    });
    expect(seen).toEqual(expected);
  });

  it('drops a channel after its end, and ignores anything sent to it later', () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: unknown[] = [];
    const id = ipc.registerChannel((value) => seen.push(value));
    receive([message(0, id, 0, 'a'), end(1, id, 1), message(2, id, 0, 'again'), message(3, id, 2, 'late')]);
    expect(seen).toEqual(['a']);
  });

  it('keeps channels apart', () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: string[] = [];
    const a = ipc.registerChannel((value) => seen.push(`a:${value}`));
    const b = ipc.registerChannel((value) => seen.push(`b:${value}`));
    receive([message(0, b, 1, 1), message(1, a, 0, 0), message(2, b, 0, 0), message(3, a, 1, 1)]);
    expect(seen).toEqual(['a:0', 'b:0', 'b:1', 'a:1']);
  });

  it('stops delivering once unregistered, even from its own handler', () => {
    const { ipc, receive } = loadWebkitPage();
    const seen: unknown[] = [];
    let ended = false;
    const id = ipc.registerChannel(
      (value) => {
        seen.push(value);
        ipc.unregisterChannel(id);
      },
      () => (ended = true),
    );
    receive([message(0, id, 1, 'b'), message(1, id, 0, 'a'), end(2, id, 2)]);
    expect(seen).toEqual(['a']);
    expect(ended).toBe(false);
  });
});

describe('websocket transport', () => {
  class FakeSocket {
    static readonly CONNECTING = 0;
    static readonly OPEN = 1;
    static readonly CLOSED = 3;
    static last: FakeSocket | undefined;
    readonly url: string;
    readyState = FakeSocket.CONNECTING;
    readonly frames: string[] = [];
    // What the page sent after its opening hello.
    get sent() {
      return this.frames.filter((text) => !('hello' in JSON.parse(text)));
    }
    readonly #listeners = new Map<string, ((event: unknown) => void)[]>();

    constructor(url: string) {
      this.url = url;
      FakeSocket.last = this;
    }
    addEventListener(type: string, listener: (event: unknown) => void) {
      this.#listeners.set(type, [...(this.#listeners.get(type) ?? []), listener]);
    }
    send(text: string) {
      if (this.readyState !== FakeSocket.OPEN) {
        throw new Error('InvalidStateError');
      }
      this.frames.push(text);
    }
    fire(type: string, event: unknown = {}) {
      if (type === 'open') this.readyState = FakeSocket.OPEN;
      if (type === 'close') this.readyState = FakeSocket.CLOSED;
      for (const listener of this.#listeners.get(type) ?? []) listener(event);
    }
  }

  function loadServedPage(url: string) {
    const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
      url,
      runScripts: 'outside-only',
    });
    Object.assign(dom.window, { WebSocket: FakeSocket });
    dom.window.eval(`window.__VELMORA_TRANSPORT__ = "websocket";\n${scriptText}`);
    const socket = FakeSocket.last!;
    return { ipc: (dom.window as unknown as HostWindow).__VELMORA_IPC__, socket };
  }

  it.each([
    { page: 'http://127.0.0.1:4100/index.html?token=abc', socket: 'ws://127.0.0.1:4100/__velmora/ipc' },
    { page: 'https://localhost:8443/video.html', socket: 'wss://localhost:8443/__velmora/ipc' },
  ])('connects to $socket from $page', ({ page, socket }) => {
    expect(loadServedPage(page).socket.url).toBe(socket);
  });

  it('posts a call with large byte arrays as a Blob to the frame address of its window', async () => {
    const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
      url: 'http://127.0.0.1:4100/video.html',
      runScripts: 'outside-only',
    });
    const posts: { url: string; body: Blob }[] = [];
    Object.assign(dom.window, {
      WebSocket: FakeSocket,
      fetch: (url: string, init: { body: Blob }) => {
        posts.push({ url, body: init.body });
        return new Promise(() => {});
      },
    });
    dom.window.eval(
      `window.__VELMORA_TRANSPORT__ = "websocket"; window.__VELMORA_IPC_PATH__ = "/__velmora/ipc?label=video";\n${scriptText}`,
    );
    const window = dom.window as unknown as HostWindow;
    const bytes = new (window as unknown as { Uint8Array: Uint8ArrayConstructor }).Uint8Array(65_536).fill(3);
    void window.__VELMORA_IPC__.invoke('write_export_file', { path: '/tmp/v', bytes });
    expect(posts.map((post) => post.url)).toEqual([`/__velmora/ipc-frame?label=video&length=${posts[0].body.size}`]);
    expect(posts[0].body).toBeInstanceOf(dom.window.Blob);
    const call = await readFrame(window, posts[0].body);
    expect(call.args).toEqual({ path: '/tmp/v', bytes: Array.from(bytes) });
    expect(FakeSocket.last!.frames).toEqual([]);
  });

  it('opens with a hello and uses the socket path the host gave', () => {
    const dom = new JSDOM('<!doctype html><html><head></head><body></body></html>', {
      url: 'http://127.0.0.1:4100/video.html',
      runScripts: 'outside-only',
    });
    Object.assign(dom.window, { WebSocket: FakeSocket });
    dom.window.eval(
      `window.__VELMORA_TRANSPORT__ = "websocket"; window.__VELMORA_IPC_PATH__ = "/__velmora/ipc?label=video";\n${scriptText}`,
    );
    const socket = FakeSocket.last!;
    expect(socket.url).toBe('ws://127.0.0.1:4100/__velmora/ipc?label=video');
    void (dom.window as unknown as HostWindow).__VELMORA_IPC__.invoke('first');
    socket.fire('open');
    expect(socket.frames.map((text) => JSON.parse(text))).toEqual([
      { hello: 1 },
      expect.objectContaining({ cmd: 'first' }),
    ]);
  });

  it('queues calls until the socket opens, then sends them in order', () => {
    const { ipc, socket } = loadServedPage('http://127.0.0.1:4100/index.html');
    void ipc.invoke('first');
    void ipc.invoke('second');
    expect(socket.sent).toEqual([]);
    socket.fire('open');
    void ipc.invoke('third');
    expect(socket.sent.map((text) => JSON.parse(text).cmd)).toEqual(['first', 'second', 'third']);
  });

  it('takes replies and batches from text frames', async () => {
    const { ipc, socket } = loadServedPage('http://127.0.0.1:4100/index.html');
    socket.fire('open');
    const seen: unknown[] = [];
    await ipc.listen('tick', (message) => seen.push(message.payload));
    const reply = ipc.invoke('plugin:app|version');
    socket.fire('message', {
      data: JSON.stringify([
        { seq: 1, id: 1, ok: true, value: '3.20.0' },
        { seq: 0, event: 'tick', payload: 'first' },
      ]),
    });
    expect(await reply).toBe('3.20.0');
    expect(seen).toEqual(['first']);
  });

  const closedText = 'The connection to the host was closed.';

  it('rejects calls still queued when the socket closes before opening', async () => {
    const { ipc, socket } = loadServedPage('http://127.0.0.1:4100/index.html');
    const queued = settle(ipc.invoke('queued'));
    socket.fire('close', { code: 1006 });
    expect(await queued).toEqual({ ok: false, error: closedText });
    expect(socket.sent).toEqual([]);
  });

  it('rejects calls in flight and every later call once the connection closes', async () => {
    const { ipc, socket } = loadServedPage('http://127.0.0.1:4100/index.html');
    socket.fire('open');
    const inFlight = settle(ipc.invoke('in-flight'));
    socket.fire('close', { code: 1001 });
    expect(await inFlight).toEqual({ ok: false, error: closedText });
    expect(await settle(ipc.invoke('after'))).toEqual({ ok: false, error: closedText });
    expect(socket.sent).toHaveLength(1);
  });
});
