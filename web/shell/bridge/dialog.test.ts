import { beforeEach, describe, expect, it } from 'vitest';
import { ask, confirm, message, open, save } from './dialog';
import { useFakeHost } from './testing/fakeHost';

// The host answers what the user would have chosen.
let chosen: unknown = null;
const host = useFakeHost(() => ({ ok: true, value: chosen }));

beforeEach(() => {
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
    expect(host.calls).toEqual([{ cmd: `plugin:dialog|${cmd}`, args }]);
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
    expect(host.calls).toEqual([{ cmd: 'plugin:dialog|message', args }]);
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
