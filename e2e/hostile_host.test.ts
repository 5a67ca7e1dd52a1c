import { existsSync } from 'node:fs';
import net from 'node:net';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { allowPageErrors } from './harness/browser';
import { invokeOk, invokeSettled } from './harness/invoke';
import { withRtspPeer } from './harness/rtspPeer';
import { withHost } from './harness/withHost';

// What a page that has been taken over tries against the host: each road must be refused.

const streamHead =
  'HTTP/1.1 200 OK\r\nContent-Type: multipart/x-mixed-replace; boundary=velmora3frame\r\n' +
  'Cache-Control: no-cache\r\nConnection: close\r\n\r\n';
const foreignHost =
  'HTTP/1.1 403 Forbidden\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 52\r\n' +
  'Connection: close\r\n\r\nThe camera preview is only served to this computer.\n';
const tooManyClients =
  'HTTP/1.1 503 Service Unavailable\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: 47\r\n' +
  'Connection: close\r\n\r\nThe camera preview already has 8 viewers open.\n';

const rtspUrl = withRtspPeer();

const { host, openPage } = withHost();

/** A connection to the preview that sends `request` (nothing when null) and gathers what comes back. */
class PreviewClient {
  readonly socket: net.Socket;
  private received = '';
  private closed = false;
  private wake: () => void = () => {};

  constructor(port: number, request: string | null) {
    this.socket = net.connect(port, '127.0.0.1');
    this.socket.setEncoding('latin1');
    this.socket.on('data', (chunk: string) => {
      this.received += chunk;
      this.wake();
    });
    this.socket.on('close', () => {
      this.closed = true;
      this.wake();
    });
    this.socket.on('error', () => {});
    if (request !== null) this.socket.write(request);
  }

  /** The first `count` bytes, or all there were when the server closed first. */
  async first(count: number): Promise<string> {
    while (this.received.length < count && !this.closed) await new Promise<void>((resolve) => (this.wake = resolve));
    return this.received.slice(0, count);
  }

  /** Everything up to the server's close. */
  async whole(): Promise<string> {
    while (!this.closed) await new Promise<void>((resolve) => (this.wake = resolve));
    return this.received;
  }

  hangUp() {
    this.socket.destroy();
  }
}

const getWithHost = (hostHeader: string) => `GET /stream.mjpg HTTP/1.1\r\nHost: ${hostHeader}\r\nAccept: */*\r\n\r\n`;

describe('a hostile page against the host', () => {
  it('cannot reach other files or the host memory through SQL', async () => {
    const page = await openPage('main', host.urls.main);
    const db = 'sqlite:hostile.db';
    expect(await invokeOk(page, 'plugin:sql|load', { db })).toBe(db);
    const outside = path.join(host.home, 'stolen.db');
    const cases: [string, string, string][] = [
      ['plugin:sql|execute', `ATTACH DATABASE '${outside}' AS stolen`, 'not authorized'],
      ['plugin:sql|execute', `VACUUM INTO '${outside}'`, 'authorization denied'],
      ['plugin:sql|select', "SELECT fts3_tokenizer('simple', X'4141414141414141')", 'fts3tokenize disabled'],
    ];
    for (const [cmd, query, error] of cases) {
      expect(await invokeSettled(page, cmd, { db, query, values: [] }), query).toEqual({ ok: false, error });
    }
    expect(await invokeOk(page, 'plugin:sql|select', { db, query: "SELECT fts3_tokenizer('simple') AS p", values: [] })).toEqual([
      { p: null },
    ]);
    expect(existsSync(outside)).toBe(false);
  });

  it('holds in the video page only what playing a recording needs', async () => {
    const main = await openPage('main', host.urls.main);
    const video = await openPage('video', host.urls.video);
    const database = path.join(host.home, '.config/com.velmora3.app/velmora3.db');
    const refusals: [string, Record<string, unknown>, string][] = [
      ['plugin:event|emit', { event: 'close-requested' }, 'the name close-requested is reserved for the program'],
      ['plugin:event|emit', { event: 'udp://message', payload: {} }, 'the name udp://message is reserved for the program'],
      ['plugin:event|emit_to', { target: 'main', event: 'e2e-ping' }, 'this window may only emit to itself'],
      ['plugin:event|emit', { event: 'e2e-big', payload: 'x'.repeat(2 * 1024 * 1024) }, 'an event carries at most 1 MiB'],
      ['plugin:fs|read_file', { path: database }, `forbidden path: ${database}`],
      ['plugin:fs|exists', { path: '/etc/passwd' }, 'forbidden path: /etc/passwd'],
      ['udp_start_listening', { bindAddress: '127.0.0.1', port: 40123 }, 'Command udp_start_listening not allowed by ACL'],
      ['udp_send', { host: '127.0.0.1', port: 9, message: 'x' }, 'Command udp_send not allowed by ACL'],
      ['plugin:opener|reveal_item_in_dir', { paths: [database] }, 'Command plugin:opener|reveal_item_in_dir not allowed by ACL'],
    ];
    for (const [cmd, args, error] of refusals) {
      const settled = await invokeSettled(video, cmd, args);
      expect(settled.ok, cmd).toBe(false);
      expect(String(!settled.ok && settled.error), cmd).toContain(error);
    }
    // Main's window is still there and answers.
    expect(await invokeOk(main, 'plugin:path|basename', { path: '/a/b.txt' })).toBe('b.txt');
  });

  it('answers a call it cannot read instead of leaving it pending', async () => {
    const page = await openPage('main', host.urls.main);
    const settled = await invokeSettled(page, 'plugin:path|basename', { path: 'lone-\ud800-surrogate' });
    expect(settled.ok).toBe(false);
    expect(String(!settled.ok && settled.error)).toMatch(/^Reading the page message failed: /);
    expect(await invokeOk(page, 'plugin:path|basename', { path: '/a/b.txt' })).toBe('b.txt');
  });

  it('refuses a path too long to open at once, and reveals nothing outside the scope', async () => {
    const page = await openPage('main', host.urls.main);
    const long = '/tmp/' + 'a/'.repeat(3000);
    expect(await invokeSettled(page, 'plugin:fs|exists', { path: long })).toEqual({
      ok: false,
      error: 'forbidden path: the path is longer than 4095 characters',
    });
    for (const item of ['/etc/passwd', '/etc/no-such-file']) {
      expect(await invokeSettled(page, 'plugin:opener|reveal_item_in_dir', { paths: [item] })).toEqual({
        ok: false,
        error: `forbidden path: ${item}`,
      });
    }
  });

  it('cannot open more than sixteen databases', async () => {
    const page = await openPage('main', host.urls.main);
    // The home screen opens the project database as it loads: let it, so the count holds still.
    await page.locator('.home-carte, .etat-vide').first().waitFor();
    const config = path.join(host.home, '.config/com.velmora3.app');
    let refused: { name: string; error: unknown } | undefined;
    let loaded = 0;
    // The page itself may hold some open already, so count up to the first refusal.
    for (let n = 0; n < 20 && !refused; n++) {
      const name = `crowd-${n}.db`;
      const settled = await invokeSettled(page, 'plugin:sql|load', { db: `sqlite:${name}` });
      if (settled.ok) loaded++;
      else refused = { name, error: settled.error };
    }
    expect(refused?.error).toBe('Loading the database failed: 16 databases are open already; close one first');
    expect(loaded).toBeLessThanOrEqual(16);
    expect(existsSync(path.join(config, refused!.name))).toBe(false);
    expect(await invokeOk(page, 'plugin:sql|close', { db: 'sqlite:crowd-0.db' })).toBe(true);
    expect(await invokeOk(page, 'plugin:sql|load', { db: `sqlite:${refused!.name}` })).toBe(`sqlite:${refused!.name}`);
    for (let n = 0; n <= loaded; n++) await invokeOk(page, 'plugin:sql|close', { db: `sqlite:crowd-${n}.db` });
  });

  it('cannot start a program', async () => {
    const page = await openPage('main', host.urls.main);
    const written = path.join(host.home, 'spawned.png');
    const args = ['-f', 'lavfi', '-i', 'color=s=8x8', '-frames:v', '1', '-y', written];
    expect(
      await invokeSettled(page, 'plugin:shell|execute', { program: 'binaries/ffmpeg', args, options: { sidecar: true } }),
    ).toEqual({ ok: false, error: 'Running programs from the page is disabled.' });
    expect(await invokeSettled(page, 'plugin:shell|execute', { program: '/bin/sh', args: ['-c', `touch ${written}`] })).toEqual({
      ok: false,
      error: 'program not allowed on the configured shell scope: /bin/sh',
    });
    expect(existsSync(written)).toBe(false);
  });

  it('cannot watch the camera preview from another host name or crowd it out', async () => {
    const page = await openPage('main', host.urls.main);
    const port = (await invokeOk(page, 'video_start_rtsp_preview', { url: rtspUrl() })) as number;
    try {
      for (const name of ['rebound.example.com', '127.0.0.1', `127.0.0.1:${port + 1}`]) {
        expect(await new PreviewClient(port, getWithHost(name)).whole(), name).toBe(foreignHost);
      }
      const own = new PreviewClient(port, getWithHost(`localhost:${port}`));
      const silent = new PreviewClient(port, null);
      expect(await own.first(streamHead.length)).toBe(streamHead);
      expect(await silent.first(streamHead.length)).toBe(streamHead);
      const viewers = [own, silent];
      for (let n = viewers.length; n < 8; n++) viewers.push(new PreviewClient(port, getWithHost(`127.0.0.1:${port}`)));
      for (const viewer of viewers) expect(await viewer.first(streamHead.length)).toBe(streamHead);
      expect(await new PreviewClient(port, getWithHost(`127.0.0.1:${port}`)).whole()).toBe(tooManyClients);
      // Each slot a viewer hung up on is free again for the next.
      for (let n = 0; n < 8; n++) {
        viewers[n].hangUp();
        for (;;) {
          const next = new PreviewClient(port, getWithHost(`127.0.0.1:${port}`));
          const head = await next.first(streamHead.length);
          if (head === streamHead) {
            viewers[n] = next;
            break;
          }
          expect(head).toBe(tooManyClients.slice(0, head.length));
          await new Promise((resolve) => setTimeout(resolve, 50)); // the slot is reaped within a poll period
        }
      }
      for (const viewer of viewers) viewer.hangUp();
    } finally {
      await invokeOk(page, 'video_stop');
    }
  });

  it('cannot reach the main page from the video page, and no address keeps its token', async () => {
    allowPageErrors(
      { message: /^Access to fetch at .* has been blocked by CORS policy|net::ERR_FAILED/, reason: "the video page reads the main origin, which is not opened to it" },
      { message: /status of 403 .*\/__velmora\/ipc-frame|WebSocket connection to .*\/__velmora\/ipc.* 403/, reason: "the video page calls the main page's bridge without its cookie" },
      { message: /frame-ancestors 'none'/, reason: 'the video page frames the main page, which refuses to be framed' },
      { message: /ERR_BLOCKED_BY_RESPONSE\.NotSameOrigin/, reason: 'the main page is not shared with another origin, not even as an opaque copy' },
      { message: /status of 403 .*(\/index\.html|chrome-error:)/, reason: 'a navigation from another loopback page is refused the main page' },
    );
    const main = await openPage('main', host.urls.main);
    await main.waitForURL((url) => !url.searchParams.has('token'));
    // The video page in the same browser, so it holds the main page's cookie too.
    const video = await main.context().newPage();
    await video.goto(host.urls.video, { waitUntil: 'load' });
    await video.waitForURL((url) => !url.searchParams.has('token'));
    const mainOrigin = new URL(host.urls.main).origin;
    expect(new URL(host.urls.video).origin).not.toBe(mainOrigin);

    const tried = await video.evaluate(async (target) => {
      const outcome = (promise: Promise<unknown>) => promise.then((value) => value, (error: Error) => `refused: ${error.name}`);
      const socket = new Promise((resolve) => {
        const ws = new WebSocket(`${target.replace('http', 'ws')}/__velmora/ipc?label=main`);
        ws.onopen = () => resolve('open');
        ws.onclose = () => resolve('closed');
      });
      const ownFrame = await fetch('/__velmora/ipc-frame?label=main', { method: 'POST', body: new Uint8Array([1, 0, 0, 0, 0x7b]) });
      return {
        read: await outcome(fetch(`${target}/index.html`, { credentials: 'include' }).then((r) => r.text())),
        blind: await outcome(fetch(`${target}/index.html`, { mode: 'no-cors', credentials: 'include' }).then((r) => r.type)),
        post: await outcome(
          fetch(`${target}/__velmora/ipc-frame?label=main`, { method: 'POST', credentials: 'include', body: new Uint8Array([1]) }).then(
            (r) => r.status,
          ),
        ),
        socket: await socket,
        ownFrame: { status: ownFrame.status, text: (await ownFrame.text()).trim() },
      };
    }, mainOrigin);
    expect(tried).toEqual({
      read: 'refused: TypeError',
      // Cross-Origin-Resource-Policy: not even an opaque copy reaches another origin.
      blind: 'refused: TypeError',
      post: 'refused: TypeError',
      socket: 'closed',
      ownFrame: { status: 403, text: 'Forbidden: the connection carries no valid cookie for its label.' },
    });

    // Framed, the main page never loads its bridge.
    await video.evaluate((target) => {
      const frame = document.createElement('iframe');
      frame.src = `${target}/index.html`;
      document.body.append(frame);
      return new Promise((resolve) => (frame.onload = resolve));
    }, mainOrigin);
    const framed = video.frames().find((frame) => frame !== video.mainFrame());
    expect(await framed!.evaluate(() => typeof (window as { __VELMORA_IPC__?: unknown }).__VELMORA_IPC__)).toBe('undefined');

    // The address without its token still reloads: the cookie admits it.
    await main.reload({ waitUntil: 'load' });
    expect(await invokeOk(main, 'plugin:app|version')).toEqual(expect.any(String));

    // Navigated to from another loopback port's page, the main page is not served, so the cookie
    // it holds cannot take the bridge from the user's page.
    const navigated = video.waitForNavigation();
    await video.evaluate((target) => (location.href = `${target}/index.html`), mainOrigin);
    expect((await navigated)?.status()).toBe(403);
    expect((await video.textContent('body'))?.trim()).toBe('Forbidden: the page opens only from its own address, not from another page.');
    expect(await invokeOk(main, 'plugin:app|version')).toEqual(expect.any(String));
  });

  it('cannot make the host read a body it has not admitted', async () => {
    const port = Number(new URL(host.urls.main).port);
    const client = new PreviewClient(
      port,
      `POST /__velmora/ipc-frame?label=main HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Length: 1073741824\r\n\r\n`,
    );
    // Answered at the headers and closed: nothing of the body is waited for.
    expect(await client.whole()).toMatch(/^HTTP\/1\.1 403 Forbidden\r\n[\s\S]*\r\n\r\nForbidden: the connection carries no valid cookie for its label\.\n$/);
  });
});

describe('the printed address', () => {
  it('admits only its first load; the cookie it set keeps admitting', async () => {
    allowPageErrors(
      { message: /status of 403 .*(\/index\.html\?token=|\/favicon\.ico)/, reason: 'the copied address is refused, and so is its icon' },
    );
    const { startHost } = await import('./harness/host');
    const once = await startHost({ env: { VELMORA3_TEST_REUSABLE_TOKENS: '' } });
    let first: Page | undefined;
    try {
      first = await openPage('first', once.urls.main);
      await first.waitForURL((url) => !url.searchParams.has('token'));
      const copy = await openPage('copy', once.urls.main);
      expect((await copy.textContent('body'))?.trim()).toBe(
        'Forbidden: this address was already opened once; its token admits only the first load.',
      );
      await first.reload({ waitUntil: 'load' });
      expect(await invokeOk(first, 'plugin:app|version')).toEqual(expect.any(String));
    } finally {
      // The page still fetches its lazy parts after "load"; it goes before its host does.
      await first?.context().close();
      await once.stop();
    }
  });
});
