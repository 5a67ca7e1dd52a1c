import { readFileSync, statSync } from 'node:fs';
import { mkdir, writeFile } from 'node:fs/promises';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import type { RunningHost } from './harness/host';
import { allowPageErrors } from './harness/browser';
import { invokeOk, invokeSettled } from './harness/invoke';
import { withHost } from './harness/withHost';

// Bytes the host answers reach the page as a binary response, once, and only on the asking
// window's own origin; byte arguments reach the plug-ins without becoming trees of numbers.

const { host, openPage } = withHost();

const MB = 1024 * 1024;
const dataDir = (h: RunningHost) => path.join(h.home, '.local/share/com.velmora3.app');
const patternByte = (i: number) => (i * 7 + (i >> 11)) & 0xff;

function pattern(size: number): Buffer {
  const bytes = Buffer.alloc(size);
  for (let i = 0; i < size; i++) bytes[i] = patternByte(i);
  return bytes;
}

// What /proc says of the host's memory, in bytes: now and the peak since the last reset.
function hostMemory(h: RunningHost): { rss: number; peak: number } {
  const status = readFileSync(`/proc/${h.process.pid}/status`, 'utf8');
  const field = (name: string) => Number(new RegExp(`^${name}:\\s+(\\d+) kB`, 'm').exec(status)![1]) * 1024;
  return { rss: field('VmRSS'), peak: field('VmHWM') };
}
const resetPeak = (h: RunningHost) => writeFile(`/proc/${h.process.pid}/clear_refs`, '5');

// Replies the page asks the host for are recorded, and with `hold` never fetched. Runs in the page.
function recordByteFetches(hold: boolean) {
  const own = window.fetch.bind(window);
  const seen: string[] = [];
  (window as unknown as { byteFetches: string[] }).byteFetches = seen;
  window.fetch = (input: RequestInfo | URL, init?: RequestInit) => {
    const url = String(input);
    if (url.includes('/__velmora/ipc-bytes')) {
      seen.push(url);
      if ((window as unknown as { holdBytes?: boolean }).holdBytes) return new Promise<Response>(() => {});
    }
    return own(input, init);
  };
  (window as unknown as { holdBytes?: boolean }).holdBytes = hold;
}
const byteFetches = (page: Page) => page.evaluate(() => (window as unknown as { byteFetches: string[] }).byteFetches);

describe('byte replies', () => {
  let data = '';
  const text = Buffer.from(Array.from({ length: 4_000_000 }, (_, i) => `${(i % 3600) / 10} -${i % 90}.25 -${1200 + (i % 700)}\n`).join(''));

  beforeAll(async () => {
    data = dataDir(host);
    await mkdir(data, { recursive: true });
    await writeFile(path.join(data, 'small.bin'), pattern(300 * 1024));
    await writeFile(path.join(data, 'empty.bin'), Buffer.alloc(0));
    await writeFile(path.join(data, 'big.tif'), pattern(64 * MB));
    await writeFile(path.join(data, 'survey.xyz'), text);
    await writeFile(path.join(data, 'bom-short.txt'), Buffer.from('\ufeffshort é', 'utf8'));
    await writeFile(path.join(data, 'bom-long.txt'), Buffer.concat([Buffer.from('\ufeff\ufeff', 'utf8'), Buffer.alloc(100_000, 'x')]));
  });

  // First in the file, before large replies change how the allocator keeps its memory.
  it('left unread by a page that reloads leave the host memory where it was', async () => {
    allowPageErrors({ message: /status of 404 .*\/__velmora\/ipc-bytes/, reason: "the test asks for a reply the host dropped with the old page" });
    const page = await openPage('main', host.urls.main, { initScript: recordByteFetches, initArg: false });
    await invokeOk(page, 'plugin:app|version');
    // Held only once the page is up: replies arrive in order, so a held one at start-up stalls it.
    await page.evaluate(() => ((window as unknown as { holdBytes: boolean }).holdBytes = true));
    const before = hostMemory(host).rss;
    await page.evaluate(async (file) => {
      const ipc = window.__VELMORA_IPC__!;
      for (let n = 0; n < 1000; n++) void ipc.invoke('plugin:fs|read_file', { path: file });
      while ((window as unknown as { byteFetches: string[] }).byteFetches.length < 1000) await new Promise((r) => setTimeout(r, 20));
    }, path.join(data, 'small.bin'));
    const held = hostMemory(host).rss;
    expect(held - before).toBeGreaterThan(200 * MB);
    const kept = (await byteFetches(page))[0];

    await page.evaluate(() => ((window as unknown as { holdBytes: boolean }).holdBytes = false));
    await page.reload({ waitUntil: 'load' });
    await invokeOk(page, 'plugin:app|version');
    // The old page's replies go once the host has seen its socket close.
    await expect.poll(() => hostMemory(host).rss - before, { timeout: 15_000 }).toBeLessThan(40 * MB);
    const late = await page.evaluate((url) => fetch(url).then((r) => r.status), kept);
    expect(late).toBe(404);
  });

  it('arrive byte for byte: 64 MB, an empty file and a text of 124 MB', async () => {
    const page = await openPage('main', host.urls.main);
    const got = await page.evaluate(
      async ([big, empty, xyz]) => {
        const ipc = window.__VELMORA_IPC__!;
        const bytes = (await ipc.invoke('plugin:fs|read_file', { path: big })) as Uint8Array;
        let wrong = -1;
        for (let i = 0; i < bytes.length && wrong < 0; i++) if (bytes[i] !== ((i * 7 + (i >> 11)) & 0xff)) wrong = i;
        const none = (await ipc.invoke('plugin:fs|read_file', { path: empty })) as Uint8Array;
        const text = (await ipc.invoke('plugin:fs|read_text_file', { path: xyz })) as string;
        return {
          isBytes: bytes instanceof Uint8Array,
          length: bytes.length,
          wrong,
          empty: [none instanceof Uint8Array, none.length],
          textLength: text.length,
          head: text.slice(0, 40),
          tail: text.slice(-40),
        };
      },
      [path.join(data, 'big.tif'), path.join(data, 'empty.bin'), path.join(data, 'survey.xyz')],
    );
    const whole = text.toString('latin1');
    expect(got).toEqual({
      isBytes: true,
      length: 64 * MB,
      wrong: -1,
      empty: [true, 0],
      textLength: whole.length,
      head: whole.slice(0, 40),
      tail: whole.slice(-40),
    });
  });

  it('read as text drop one leading BOM, short or long', async () => {
    const page = await openPage('main', host.urls.main);
    const short = await invokeOk(page, 'plugin:fs|read_text_file', { path: path.join(data, 'bom-short.txt') });
    const long = (await invokeOk(page, 'plugin:fs|read_text_file', { path: path.join(data, 'bom-long.txt') })) as string;
    expect(short).toBe('short é');
    expect([long.length, long.charCodeAt(0), long.charAt(1)]).toEqual([100_001, 0xfeff, 'x']);
  });

  it('are read once, and only from the asking window’s origin', async () => {
    allowPageErrors(
      { message: /status of 404 .*\/__velmora\/ipc-bytes/, reason: 'the test reads a reply twice and from the video page' },
      { message: /^Access to fetch at .*\/__velmora\/ipc-bytes.* blocked by CORS policy|net::ERR_FAILED/, reason: "the video page reads a reply on the main origin, which is not opened to it" },
    );
    const main = await openPage('main', host.urls.main, { initScript: recordByteFetches, initArg: false });
    const bytes = (await invokeOk(main, 'bundle_read_file', { path: path.join(data, 'small.bin') })) as Record<string, number>;
    expect(Object.keys(bytes).length).toBe(300 * 1024);
    const [address] = await byteFetches(main);
    const again = await main.evaluate((url) => fetch(url).then(async (r) => [r.status, (await r.text()).trim()]), address);
    expect(again).toEqual([404, "The reply is not there: it was read already, it expired, or it is another page's."]);

    // A reply the main page never fetched is not the video page's, on its origin or on main's.
    await main.evaluate(() => ((window as unknown as { holdBytes: boolean }).holdBytes = true));
    // Never settles (its fetch is held); the page closes under it.
    main.evaluate((file) => window.__VELMORA_IPC__!.invoke('plugin:fs|read_file', { path: file }), path.join(data, 'small.bin')).catch(() => {});
    // The third fetch: the test's own second read was the second.
    await main.waitForFunction(() => (window as unknown as { byteFetches: string[] }).byteFetches.length === 3);
    const held = new URL((await byteFetches(main))[2], host.urls.main);
    const video = await main.context().newPage();
    await video.goto(host.urls.video, { waitUntil: 'load' });
    const stolen = await video.evaluate(
      async ([own, foreign]) => ({
        own: await fetch(own).then((r) => r.status),
        foreign: await fetch(foreign, { credentials: 'include' }).then((r) => String(r.status), (e: Error) => e.name),
      }),
      [`/__velmora/ipc-bytes?id=${held.searchParams.get('id')}`, held.href],
    );
    expect(stolen).toEqual({ own: 404, foreign: 'TypeError' });
    // Still there for its own page.
    await main.evaluate(() => ((window as unknown as { holdBytes: boolean }).holdBytes = false));
    expect(await main.evaluate((url) => fetch(url).then((r) => r.status), held.pathname + held.search)).toBe(200);
  });
});

describe('byte arguments of 80 MB', () => {
  it.each([
    // The fs plug-in writes from the byte node in place; a program command's argument struct takes
    // the node's buffer over.
    { cmd: 'plugin:fs|write_file', key: 'data', most: 1.5 },
    { cmd: 'bundle_write_file', key: 'bytes', most: 1.5 },
  ])('$cmd writes them whole with the host peak memory at most $most times the payload', async ({ cmd, key, most }) => {
    const page = await openPage('main', host.urls.main);
    const target = path.join(dataDir(host), `written-${key}.bin`);
    await invokeOk(page, 'plugin:app|version');
    await resetPeak(host);
    const before = hostMemory(host).rss;
    const settled = await page.evaluate(
      ([cmd, key, file]) => {
        const bytes = new Uint8Array(80 * 1024 * 1024);
        for (let i = 0; i < bytes.length; i++) bytes[i] = (i * 7 + (i >> 11)) & 0xff;
        return window.__VELMORA_IPC__!.invoke(cmd, { path: file, [key]: bytes }).then(
          (value) => ({ ok: true, value }),
          (error: unknown) => ({ ok: false, error }),
        );
      },
      [cmd, key, target],
    );
    expect(settled).toEqual({ ok: true, value: null });
    const growth = hostMemory(host).peak - before;
    expect(statSync(target).size).toBe(80 * MB);
    expect(readFileSync(target).equals(pattern(80 * MB))).toBe(true);
    console.log(`${cmd}: host peak ${(growth / MB).toFixed(0)} MB above its resting size for 80 MB`);
    expect(growth).toBeLessThan(most * 80 * MB);
    // And back through the plug-in, as bytes.
    const back = await invokeSettled(page, 'plugin:fs|stat', { path: target });
    expect(back).toMatchObject({ ok: true, value: { size: 80 * MB } });
  });
});
