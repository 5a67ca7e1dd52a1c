import BetterSqlite3 from 'better-sqlite3';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir, launchBrowser } from './harness/browser';
import { hostBridgeElement, openHostFixturePage } from './harness/hostFixturePage';
import { startHost, type RunningHost } from './harness/host';
import { describePageErrors, watchPageErrors, type PageErrorRecord } from './harness/pageErrors';
import { withRtspPeer } from './harness/rtspPeer';
import { udpSockets } from './harness/udpSockets';
import { withFixturePage } from './harness/withFixturePage';
import { homeLayout } from '../tools/harness/environment.mjs';
import { withChecksum } from './fixtures/nmea';

// A dive recorded with the camera keeps its video when the host is killed, or when the page that
// started the encoder is replaced while the host lives: the next listing of the project moves
// the staged file beside the recovered track.

interface Held {
  vehicle: string;
  stagingPath: string | null;
  recordingStartedAtMs: number | null;
}
interface Trace {
  id: string;
  name: string;
  points: { timestamp: number }[];
  videoPath: string | null;
  videoOffsetMs: number | null;
  videoSourceKind: string | null;
}
interface RecordWindow {
  __recordPanel: {
    projectId: string;
    hold: { held: () => Held | null };
    vehicleIds: () => string[];
    startLink: (id: string, port: number) => Promise<void>;
    hasFix: (id: string) => boolean;
    setVideoSource: (source: { kind: 'rtsp'; url: string; vehicleId?: string } | null) => void;
    listTracesOf: (projectId: string) => Promise<Trace[]>;
  };
}

const root = mkdtempSync(path.join(tmpdir(), 'velmora3-dive-video-'));
// The same data folders and temporary folder for every host, as after a real restart.
const { HOME: _home, ...layout } = homeLayout(root);
const env = { ...layout, TMPDIR: path.join(root, 'tmp') };
mkdirSync(env.TMPDIR, { recursive: true });
const databaseFile = path.join(env.XDG_CONFIG_HOME, 'com.velmora3.app', 'velmora3.db');
const appData = path.join(env.XDG_DATA_HOME, 'com.velmora3.app');

const rtspUrl = withRtspPeer();
const fixture = withFixturePage('/__recpanel/', 'dives/fixture/recordPanelFixture.html');
const { bound, freePort } = udpSockets();
let browser: Browser;
const hosts: RunningHost[] = [];
const pageErrors = new WeakMap<Page, PageErrorRecord[]>();
beforeAll(async () => {
  browser = await launchBrowser();
}, 60_000);
afterAll(async () => {
  await browser?.close();
  for (const host of hosts) await host.stop();
  rmSync(root, { recursive: true, force: true });
});

function expectNoPageErrors(page: Page) {
  const records = pageErrors.get(page) ?? [];
  expect(records, describePageErrors(records)).toEqual([]);
}

async function newHost(): Promise<RunningHost> {
  const host = await startHost({ env });
  hosts.push(host);
  return host;
}

async function openPanels(host: RunningHost): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  context.setDefaultTimeout(60_000);
  const page = await context.newPage();
  pageErrors.set(page, watchPageErrors(context, host.urls.main));
  await page.goto(host.urls.main, { waitUntil: 'load' });
  await openHostFixturePage(page, host, fixture(), await hostBridgeElement(host));
  await page.getByRole('region', { name: 'Record' }).waitFor();
  return page;
}

// GGA, HDT and DPT five times a second, moving north; the answer stops it.
async function startSender(port: number): Promise<() => void> {
  const socket = await bound();
  let n = 0;
  const timer = setInterval(() => {
    const minutes = (n++ * 0.0005).toFixed(4).padStart(7, '0');
    for (const line of [`GPGGA,120000,43${minutes},N,00500.0000,E,1,08,0.9,0.0,M,0.0,M,,`, 'GPHDT,0.0,T', 'SDDPT,40.0,0.0']) {
      socket.send(withChecksum(line), port, '127.0.0.1');
    }
  }, 200);
  return () => clearInterval(timer);
}

const panel = <T>(page: Page, body: (p: RecordWindow['__recordPanel'], arg: string) => T | Promise<T>, arg = '') =>
  page.evaluate(({ source, arg }) => (0, eval)(source)((window as unknown as RecordWindow).__recordPanel, arg), { source: body.toString(), arg }) as Promise<T>;

/** Links the panel's vehicle to a sender and starts a dive with the camera; answers the held video. */
async function startDiveWithVideo(page: Page): Promise<{ projectId: string; held: Held; stopSender: () => void }> {
  const vehicleId = await panel(page, (p) => p.vehicleIds()[0]);
  const port = await freePort();
  await page.evaluate(({ id, port }) => (window as unknown as RecordWindow).__recordPanel.startLink(id, port), { id: vehicleId, port });
  const stopSender = await startSender(port);
  await page.waitForFunction((id) => (window as unknown as RecordWindow).__recordPanel.hasFix(id), vehicleId, { timeout: 20_000 });
  await page.evaluate(({ url, vehicleId }) => (window as unknown as RecordWindow).__recordPanel.setVideoSource({ kind: 'rtsp', url, vehicleId }), { url: rtspUrl(), vehicleId });
  await page.getByText('recorded with the track').waitFor();
  await page.getByRole('button', { name: 'Start recording' }).click();
  await page.waitForFunction(() => (window as unknown as RecordWindow).__recordPanel.hold.held()?.recordingStartedAtMs != null, null, { timeout: 30_000 });
  const held = (await panel(page, (p) => p.hold.held()))!;
  return { projectId: await panel(page, (p) => p.projectId), held, stopSender };
}

/** The processes whose command line names `file`. */
function processesNaming(file: string): number[] {
  const found: number[] = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      if (readFileSync(`/proc/${entry}/cmdline`, 'utf8').split('\0').includes(file)) found.push(Number(entry));
    } catch {
      // The process ended while the list was read.
    }
  }
  return found;
}

const probedSeconds = (file: string) =>
  Number(execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', file], { encoding: 'utf8' }));

function firstSampleMs(projectId: string): number {
  const db = new BetterSqlite3(databaseFile, { readonly: true });
  try {
    return (db.prepare('SELECT MIN(first_timestamp_ms) AS t FROM rov_trace_checkpoints WHERE project_id = ?').get(projectId) as { t: number }).t;
  } finally {
    db.close();
  }
}

/** Lists the project on `page` and checks the recovered dive and its moved video. */
async function expectRecoveredWithVideo(page: Page, projectId: string, held: Held) {
  const traces = await panel(page, (p, id) => p.listTracesOf(id), projectId);
  expect(traces).toHaveLength(1);
  const [trace] = traces;
  expect(trace.name).toMatch(/^Recovered dive · \d{4}-\d\d-\d\d \d\d:\d\d$/);
  expect(trace).toMatchObject({
    videoPath: `projects/${projectId}/traces/${trace.id}/video.mp4`,
    videoOffsetMs: Math.round(held.recordingStartedAtMs! - trace.points[0].timestamp),
    videoSourceKind: 'rtsp',
  });
  const moved = path.join(appData, trace.videoPath!);
  expect(probedSeconds(moved)).toBeGreaterThan(2);
  expect(existsSync(held.stagingPath!)).toBe(false);
  return { trace, seconds: probedSeconds(moved) };
}

describe('a dive recorded with video', () => {
  it('keeps its video when the host is killed mid-dive', async () => {
    const hostA = await newHost();
    const page = await openPanels(hostA);
    const { projectId, held, stopSender } = await startDiveWithVideo(page);
    await page.waitForTimeout(20_000);
    expectNoPageErrors(page);
    expect(processesNaming(held.stagingPath!)).toHaveLength(1);
    const killedAt = Date.now();
    hostA.process.kill('SIGKILL');
    await new Promise((resolve) => hostA.process.once('exit', resolve));
    stopSender();
    // The encoder ends with its output's reader and still writes its index.
    await expect.poll(() => processesNaming(held.stagingPath!), { timeout: 5_000, interval: 100 }).toEqual([]);
    expect(Date.now() - killedAt).toBeLessThan(5_000);
    const span = (killedAt - firstSampleMs(projectId)) / 1000;
    const staged = probedSeconds(held.stagingPath!);
    console.log(`staged video ${staged.toFixed(2)} s for a recorded span of ${span.toFixed(2)} s`);
    expect(Math.abs(staged - span)).toBeLessThan(2);
    await page.context().close();

    const hostB = await newHost();
    const again = await openPanels(hostB);
    const { seconds } = await expectRecoveredWithVideo(again, projectId, held);
    expect(Math.abs(seconds - staged)).toBeLessThan(0.1);
    expectNoPageErrors(again);
    await again.context().close();
  }, 180_000);

  it('keeps its video when its page is reloaded while the host lives, and leaves no encoder recording', async () => {
    const host = hosts.at(-1) ?? (await newHost());
    const page = await openPanels(host);
    const { projectId, held, stopSender } = await startDiveWithVideo(page);
    await page.waitForTimeout(12_000);
    expectNoPageErrors(page);
    expect(processesNaming(held.stagingPath!)).toHaveLength(1);
    // What the desktop does after its web process died: the same window loads its page again.
    await page.reload({ waitUntil: 'load' });
    stopSender();
    await page.getByRole('region', { name: 'Record' }).waitFor();
    await expect.poll(() => processesNaming(held.stagingPath!), { timeout: 10_000, interval: 100 }).toEqual([]);
    const { seconds } = await expectRecoveredWithVideo(page, projectId, held);
    expect(seconds).toBeGreaterThan(8);
    expectNoPageErrors(page);
    // The project reopened: its track list shows the recovered dive with its video.
    await page.goto(`${page.url().split('?')[0]}?project=${projectId}`, { waitUntil: 'load' });
    await page.getByText(/^Recovered dive · /).waitFor();
    await page.screenshot({ path: path.join(artifactsDir, 'dive-video-recovered.png') });
    await page.context().close();
  }, 120_000);
});
