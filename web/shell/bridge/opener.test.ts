import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import scriptText from '../../../src/framework/core/ipc/ipc_script.js?raw';
import { openUrl, revealItemInDir } from './opener';

let calls: { cmd: string; args: Record<string, unknown> }[] = [];
let reply: { ok: true; value: unknown } | { ok: false; error: string } = { ok: true, value: null };
let seq = 0;

beforeAll(() => {
  const postMessage = (text: string) => {
    const message = JSON.parse(text);
    if (!('id' in message)) {
      return;
    }
    calls.push({ cmd: message.cmd, args: message.args });
    queueMicrotask(() => window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, id: message.id, ...reply })));
  };
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
});

beforeEach(() => {
  calls = [];
  reply = { ok: true, value: null };
});

describe('the opener', () => {
  it.each([
    { call: () => openUrl('https://www.gebco.net/'), cmd: 'open_url', args: { url: 'https://www.gebco.net/' } },
    { call: () => openUrl(new URL('https://example.com/a b')), cmd: 'open_url', args: { url: 'https://example.com/a%20b' } },
    { call: () => revealItemInDir('/home/diver/report.pdf'), cmd: 'reveal_item_in_dir', args: { paths: ['/home/diver/report.pdf'] } },
    { call: () => revealItemInDir(['/a', '/b']), cmd: 'reveal_item_in_dir', args: { paths: ['/a', '/b'] } },
  ])('$cmd sends $args', async ({ call, cmd, args }) => {
    await expect(call()).resolves.toBeUndefined();
    expect(calls).toEqual([{ cmd: `plugin:opener|${cmd}`, args }]);
  });

  it('rejects with the host text for an address outside the scope', async () => {
    reply = { ok: false, error: 'Not allowed to open url ftp://example.com/' };
    await expect(openUrl('ftp://example.com/')).rejects.toBe('Not allowed to open url ftp://example.com/');
  });
});
