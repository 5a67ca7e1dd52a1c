import { existsSync, readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors } from './harness/browser';
import { startHost, type RunningHost } from './harness/host';
import { invokeSettled } from './harness/invoke';
import { withHosts } from './harness/withHost';

let logDir: string;
let openerLog: string;

// Registered first, so the log folder exists before the hosts start and goes after they stop.
beforeAll(async () => {
  logDir = await mkdtemp(path.join(tmpdir(), 'velmora3-opener-'));
  openerLog = path.join(logDir, 'opener.log');
});

afterAll(async () => {
  if (logDir) await rm(logDir, { recursive: true, force: true });
});

// Two hosts: one as a user starts it, one under test control (dialog answers queued by the
// test, the opener's addresses written to a log instead of opened).
const {
  hosts: [plain, controlled],
  openPage,
} = withHosts({}, () => ({ args: ['--test-control'], env: { VELMORA3_TEST_OPENER_LOG: openerLog } }));

// The test endpoints of a host started with --test-control, reached with the main label's token.
function testControl(host: RunningHost, name: string, init?: { method?: string; body?: unknown; label?: string }) {
  const main = new URL(host.urls.main);
  const address = new URL(`/__velmora/test-control/${name}`, main.origin);
  address.searchParams.set('token', main.searchParams.get('token')!);
  if (init?.label) address.searchParams.set('label', init.label);
  return fetch(address, {
    method: init?.method ?? 'GET',
    body: init?.body === undefined ? undefined : JSON.stringify(init.body),
  });
}

async function dialogState(host: RunningHost): Promise<{ shown: Record<string, unknown>[]; open: number; queued: number }> {
  const reply = await testControl(host, 'dialog');
  expect(reply.status).toBe(200);
  return reply.json();
}

async function until<T>(read: () => Promise<T>, done: (value: T) => boolean, what: string): Promise<T> {
  for (const deadline = Date.now() + 10_000; ; ) {
    const value = await read();
    if (done(value)) return value;
    if (Date.now() > deadline) throw new Error(`Waiting failed: ${what} did not happen within 10 s`);
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

function openerLines(): string[] {
  return existsSync(openerLog) ? readFileSync(openerLog, 'utf8').split('\n').filter(Boolean) : [];
}

describe('dialogs', () => {
  it.each([
    { name: 'under test control', host: () => controlled },
    { name: 'as a user starts it', host: () => plain },
  ])('the video window may not open one ($name)', async ({ host }) => {
    const video = await openPage('video', host().urls.video);
    expect(await invokeSettled(video, 'plugin:dialog|open', { directory: true })).toEqual({
      ok: false,
      error: 'Command plugin:dialog|open not allowed by ACL',
    });
  });

  it('the main window gets the answers the test queued, in order', async () => {
    const main = await openPage('main', controlled.urls.main);
    const before = (await dialogState(controlled)).shown.length;
    const folder = invokeSettled(main, 'plugin:dialog|open', { directory: true, title: 'Project folder' });
    await until(() => dialogState(controlled), (state) => state.open === 1, 'the folder dialog opening');

    const pushed = await testControl(controlled, 'dialog', { method: 'POST', body: ['/home/diver/site', null] });
    expect(pushed.status).toBe(200);
    expect(await folder).toEqual({ ok: true, value: '/home/diver/site' });
    expect(
      await invokeSettled(main, 'plugin:dialog|save', {
        defaultPath: 'report.pdf',
        filters: [{ name: 'PDF', extensions: ['pdf'] }],
      }),
    ).toEqual({ ok: true, value: null });

    const { shown, open, queued } = await dialogState(controlled);
    expect({ open, queued }).toEqual({ open: 0, queued: 0 });
    expect(shown.slice(before)).toEqual([
      { dialog: 'open', title: 'Project folder', directory: true, multiple: false, filters: [], window: 'main' },
      { dialog: 'save', filters: [{ name: 'PDF', extensions: ['pdf'] }], defaultPath: 'report.pdf', window: 'main' },
    ]);
  });

  it('without test control every dialog answers as cancelled, and the endpoint is not there', async () => {
    const main = await openPage('main', plain.urls.main);
    expect(await invokeSettled(main, 'plugin:dialog|open', { directory: true })).toEqual({ ok: true, value: null });
    expect(await invokeSettled(main, 'plugin:dialog|message', { message: 'Leave?', cancelLabel: 'Stay' })).toEqual({
      ok: true,
      value: null,
    });
    expect((await testControl(plain, 'dialog', { method: 'POST', body: ['/x'] })).status).toBe(404);
  });
});

describe('the opener', () => {
  beforeAll(async () => {
    // Only the test host writes the log; the program itself would start a real browser.
    const probe = await openPage('main', controlled.urls.main);
    const hooks = await invokeSettled(probe, 'test_log', { text: 'probe' });
    if (!hooks.ok) throw new Error(`These tests need velmora3-test-host as VELMORA3_BIN: ${String(hooks.error)}`);
  });

  it('takes a link meant for a new window away from the page', async () => {
    const main = await openPage('main', controlled.urls.main);
    const url = 'https://www.gebco.net/data_and_products/?from=e2e#grids';
    await main.evaluate((href) => {
      const link = document.createElement('a');
      link.id = 'e2e-link';
      link.href = href;
      link.target = '_blank';
      link.textContent = 'GEBCO';
      document.body.append(link);
    }, url);
    await main.click('#e2e-link');
    await until(async () => openerLines(), (lines) => lines.includes(`open_url ${url}`), 'the link reaching the opener');
    expect(main.context().pages()).toHaveLength(1);
    // Still the same page (its address without the token it dropped).
    expect(main.url()).toBe(controlled.urls.main.replace(/\?token=[0-9a-f]+$/, ''));
  });

  it('refuses an ftp address with the scope text and leaves an ftp link to the page', async () => {
    const main = await openPage('main', controlled.urls.main);
    const url = 'ftp://ftp.example.com/pub/bathymetry.nc';
    expect(await invokeSettled(main, 'plugin:opener|open_url', { url })).toEqual({
      ok: false,
      error: `Not allowed to open url ${url}`,
    });
    const takenOver = await main.evaluate((href) => {
      const link = document.createElement('a');
      link.href = href;
      link.target = '_blank';
      document.body.append(link);
      // Added after the host's script, so it runs after it: it notes whether the script took
      // the click over, then keeps the browser from following the link itself.
      let taken: boolean | undefined;
      window.addEventListener(
        'click',
        (event) => {
          taken = event.defaultPrevented;
          event.preventDefault();
        },
        { once: true },
      );
      link.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, button: 0 }));
      return taken;
    }, url);
    expect(takenOver).toBe(false);
    expect(openerLines().filter((line) => line.includes('ftp:'))).toEqual([]);
  });

  it('the video window may not open addresses', async () => {
    const video = await openPage('video', controlled.urls.video);
    expect(await invokeSettled(video, 'plugin:opener|open_url', { url: 'https://example.com/' })).toEqual({
      ok: false,
      error: 'Command plugin:opener|open_url not allowed by ACL',
    });
  });
});

describe('window commands in serve mode', () => {
  it('answer with the recorded state and tell the page of each resize', async () => {
    const main = await openPage('main', controlled.urls.main);
    await main.evaluate(() =>
      window.__VELMORA_IPC__!.listen('resized', (event) => {
        const sizes = ((window as { __sizes?: unknown[] }).__sizes ??= []);
        sizes.push(event.payload);
      }),
    );
    expect(await invokeSettled(main, 'plugin:window|toggle_maximize')).toEqual({ ok: true, value: null });
    expect(await invokeSettled(main, 'plugin:window|is_maximized')).toEqual({ ok: true, value: true });
    expect(await invokeSettled(main, 'plugin:window|set_theme', { theme: 'dark' })).toEqual({ ok: true, value: null });
    expect(await invokeSettled(main, 'plugin:window|theme')).toEqual({ ok: true, value: 'dark' });
    expect(await invokeSettled(main, 'plugin:window|start_dragging')).toEqual({ ok: true, value: null });
    expect(await invokeSettled(main, 'plugin:window|toggle_maximize')).toEqual({ ok: true, value: null });
    expect(await invokeSettled(main, 'plugin:window|is_maximized')).toEqual({ ok: true, value: false });
    await main.waitForFunction(() => ((window as { __sizes?: unknown[] }).__sizes?.length ?? 0) >= 2);
    expect(await main.evaluate(() => (window as { __sizes?: unknown[] }).__sizes)).toEqual([
      { width: 1920, height: 1080 },
      { width: 1440, height: 900 },
    ]);
    const state = await (await testControl(controlled, 'window', { label: 'main' })).json();
    expect(state).toMatchObject({ maximized: false, theme: 'dark', width: 1440, height: 900 });
    expect(state.dragStarts).toBeGreaterThanOrEqual(1);
  });

  it('the video window may not close or drag itself through the page', async () => {
    const video = await openPage('video', controlled.urls.video);
    for (const command of ['close', 'start_dragging', 'toggle_maximize']) {
      expect(await invokeSettled(video, `plugin:window|${command}`)).toEqual({
        ok: false,
        error: `Command plugin:window|${command} not allowed by ACL`,
      });
    }
    expect(await invokeSettled(video, 'plugin:window|is_maximized')).toEqual({ ok: true, value: false });
  });

  it('a close request goes to a page that intercepts it, and the window closes once it stops', async () => {
    allowPageErrors({ message: /net::ERR_CONNECTION_(REFUSED|RESET)/, reason: 'the test stops its host while the closed page may still be loading' });
    const host = await startHost({ args: ['--test-control'] });
    try {
      const video = await openPage('video', host.urls.video); // keeps the program running after main
      const main = await openPage('main', host.urls.main);
      await main.evaluate(async () => {
        const ipc = window.__VELMORA_IPC__!;
        const state = ((window as { __close?: { heard: number } }).__close = { heard: 0 });
        await ipc.listen('close-requested', () => {
          state.heard += 1;
        });
        await ipc.invoke('plugin:event|listen', { event: 'close-requested', handler: 1 });
      });
      const close = () => testControl(host, 'close', { method: 'POST', label: 'main' }).then((reply) => reply.json());

      expect(await close()).toEqual({ closed: false });
      await main.waitForFunction(() => (window as { __close?: { heard: number } }).__close!.heard === 1);
      expect(await invokeSettled(main, 'plugin:window|close')).toEqual({ ok: true, value: null });
      await main.waitForFunction(() => (window as { __close?: { heard: number } }).__close!.heard === 2);
      expect((await testControl(host, 'window', { label: 'main' })).status).toBe(200);

      expect(
        await invokeSettled(main, 'plugin:event|unlisten', { event: 'close-requested', eventId: 1 }),
      ).toEqual({ ok: true, value: null });
      expect(await close()).toEqual({ closed: true });
      await until(
        () => testControl(host, 'window', { label: 'main' }).then((reply) => reply.status),
        (status) => status === 404,
        'the main window closing',
      );
      expect(await invokeSettled(video, 'plugin:app|version')).toEqual({ ok: true, value: '3.20.0' });
    } finally {
      await host.stop();
    }
  });
});
