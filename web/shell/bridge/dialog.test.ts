import { beforeAll, beforeEach, describe, expect, it } from 'vitest';
import scriptText from '../../../src/framework/core/ipc/ipc_script.js?raw';
import { ask, confirm, message, open, save } from './dialog';

// The real injected script, with a host that records each call and answers
// what the user would have chosen.
let calls: { cmd: string; args: Record<string, unknown> }[] = [];
let chosen: unknown = null;
let seq = 0;

beforeAll(() => {
  const postMessage = (text: string) => {
    const message = JSON.parse(text);
    if (!('id' in message)) {
      return;
    }
    calls.push({ cmd: message.cmd, args: message.args });
    queueMicrotask(() =>
      window.__VELMORA_IPC__!.__receive(JSON.stringify({ seq: seq++, id: message.id, ok: true, value: chosen })),
    );
  };
  Object.assign(window, { webkit: { messageHandlers: { velmora: { postMessage } } } });
  new Function(`window.__VELMORA_TRANSPORT__ = "webkit";\n${scriptText}`)();
});

beforeEach(() => {
  calls = [];
  chosen = null;
});

describe('file dialogs', () => {
  it.each([
    { call: () => open({ directory: true }), cmd: 'open', args: { directory: true } },
    {
      call: () => open({ multiple: true, filters: [{ name: 'GeoTIFF', extensions: ['tif', 'tiff'] }], title: undefined }),
      cmd: 'open',
      args: { multiple: true, filters: [{ name: 'GeoTIFF', extensions: ['tif', 'tiff'] }] },
    },
    { call: () => open(), cmd: 'open', args: {} },
    {
      call: () => save({ defaultPath: 'report.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] }),
      cmd: 'save',
      args: { defaultPath: 'report.pdf', filters: [{ name: 'PDF', extensions: ['pdf'] }] },
    },
  ])('$cmd sends only the options given', async ({ call, cmd, args }) => {
    await call();
    expect(calls).toEqual([{ cmd: `plugin:dialog|${cmd}`, args }]);
  });

  it.each([
    { answer: '/home/diver/site', expected: '/home/diver/site' },
    { answer: ['/a.tif', '/b.tif'], expected: ['/a.tif', '/b.tif'] },
    { answer: null, expected: null },
  ])('answers what was chosen: $answer', async ({ answer, expected }) => {
    chosen = answer;
    await expect(open({ multiple: Array.isArray(answer) })).resolves.toEqual(expected);
  });
});

describe('message dialogs', () => {
  it.each([
    { call: () => message('Saved'), args: { message: 'Saved' } },
    { call: () => message('Saved', 'Export'), args: { message: 'Saved', title: 'Export' } },
    {
      call: () => message('Disk full', { kind: 'error', okLabel: 'Close' }),
      args: { message: 'Disk full', kind: 'error', okLabel: 'Close' },
    },
    { call: () => ask('Leave?'), args: { message: 'Leave?', okLabel: 'Yes', cancelLabel: 'No' } },
    {
      call: () => ask('Leave?', { title: 'Recording', okLabel: 'Leave', cancelLabel: 'Stay', kind: 'warning' }),
      args: { message: 'Leave?', title: 'Recording', kind: 'warning', okLabel: 'Leave', cancelLabel: 'Stay' },
    },
    { call: () => confirm('Delete?', 'Project'), args: { message: 'Delete?', title: 'Project', okLabel: 'OK', cancelLabel: 'Cancel' } },
  ])('sends $args', async ({ call, args }) => {
    await call();
    expect(calls).toEqual([{ cmd: 'plugin:dialog|message', args }]);
  });

  it.each([
    { answer: true, expected: true },
    { answer: false, expected: false },
    { answer: null, expected: false },
    { answer: 'yes', expected: false },
  ])('ask and confirm say yes only for the OK button: $answer', async ({ answer, expected }) => {
    chosen = answer;
    await expect(ask('Leave?')).resolves.toBe(expected);
    await expect(confirm('Delete?')).resolves.toBe(expected);
  });

  it('message settles with nothing whatever the host answered', async () => {
    chosen = true;
    await expect(message('Saved')).resolves.toBeUndefined();
  });
});
