import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdirSync, readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { startDisplay } from '../tools/harness/display.mjs';
import { hostEnv, makeHome } from '../tools/harness/environment.mjs';
import { hostBinary, startHost } from '../tools/harness/host.mjs';
import { launchBrowser } from './harness/browser';
import { hostBridgeElement, openHostFixturePage } from './harness/hostFixturePage';
import { withRtspPeer } from './harness/rtspPeer';
import { withFixturePage } from './harness/withFixturePage';
import { lastLoggedJson } from './harness/pageLog';

// The crash with video in the desktop program (WebKitGTK under Xvfb): its web process goes with
// it when it is killed. The next run on the same home recovers the dive with its video.

interface RecordWindow {
  __recordPanel: {
    projectId: string;
    vehicleIds: () => string[];
    listTracesOf: (projectId: string) => Promise<{ id: string; name: string; videoPath: string | null; videoOffsetMs: number | null; videoSourceKind: string | null; points: { timestamp: number }[] }[]>;
  };
}

const home = makeHome('velmora3-dive-video-desktop-');
const env = { ...home.layout, TMPDIR: path.join(home.home, 'tmp') };
mkdirSync(env.TMPDIR, { recursive: true });
const appData = path.join(env.XDG_DATA_HOME, 'com.velmora3.app');
const rtspUrl = withRtspPeer();
const fixture = withFixturePage('/__recpanel/', 'dives/fixture/recordPanelFixture.html');
let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
}, 60_000);
afterAll(async () => {
  await browser?.close();
  home.remove();
});

/** A serve-mode run on the home with the record panels' fixture page, given to `use`. */
async function withPanels<T>(use: (panel: <R>(body: string, arg?: unknown) => Promise<R>) => Promise<T>): Promise<T> {
  const host = await startHost({ env });
  const context = await browser.newContext();
  try {
    const page = await context.newPage();
    await page.goto(host.urls.main, { waitUntil: 'load' });
    await openHostFixturePage(page, host, fixture(), await hostBridgeElement(host));
    await page.waitForFunction(() => (window as unknown as Partial<RecordWindow>).__recordPanel !== undefined);
    return await use((body, arg) =>
      page.evaluate(({ body, arg }) => (0, eval)(body)((window as unknown as RecordWindow).__recordPanel, arg), { body, arg }),
    );
  } finally {
    await context.close();
    await host.stop();
  }
}

// Starts the camera's recording through the bridge, as the record panel does, and writes the two
// checkpoints the recorder would have written by then, naming the staged video.
const script = (projectId: string, vehicleId: string, stagingPath: string) => `(async () => {
  const ipc = window.__VELMORA_IPC__;
  const log = (value) => ipc.invoke('test_log', { text: JSON.stringify(value) });
  try {
    const db = await ipc.invoke('plugin:sql|load', { db: 'sqlite:velmora3.db' });
    const started = await ipc.invoke('video_start_rtsp_recording', { url: ${JSON.stringify(rtspUrl())}, recordingPath: ${JSON.stringify(stagingPath)} });
    const first = Date.now() - 1000;
    const sessionId = crypto.randomUUID();
    const video = JSON.stringify({ stagingPath: ${JSON.stringify(stagingPath)}, recordingStartedAtMs: started.recordingStartedAtMs, sourceKind: 'rtsp' });
    for (let seq = 0; seq < 2; seq++) {
      const points = [0, 1, 2].map((i) => ({ timestamp: first + (seq * 3 + i) * 1000, lat: 43.1 + i * 1e-4, lon: 5.9, depth: 40, headingDeg: 0, pitchDeg: null, rollDeg: null, speedKn: null }));
      await ipc.invoke('plugin:sql|execute', {
        db,
        query: 'INSERT INTO rov_trace_checkpoints (id, project_id, vehicle_id, session_id, seq, first_timestamp_ms, points, video, created_at) VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)',
        values: [crypto.randomUUID(), ${JSON.stringify(projectId)}, ${JSON.stringify(vehicleId)}, sessionId, seq, first, JSON.stringify(points), video, new Date().toISOString()],
      });
    }
    await log({ sessionId, first, recordingStartedAtMs: started.recordingStartedAtMs });
  } catch (e) {
    await log({ error: String((e && e.message) || e) });
  }
})()`;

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

it('recovers a dive with its video after the desktop program is killed mid-recording', async () => {
  // The project and its vehicle, made as the program makes them.
  const { projectId, vehicleId } = await withPanels(async (panel) => ({
    projectId: await panel<string>('(p) => p.projectId'),
    vehicleId: await panel<string>('(p) => p.vehicleIds()[0]'),
  }));
  const stagingPath = path.join(env.TMPDIR, `velmora3-video-${crypto.randomUUID()}.mp4`);

  const screen = await startDisplay();
  const log = path.join(home.home, 'page.log');
  const child = spawn(hostBinary(), [], {
    env: hostEnv(home.home, { ...env, DISPLAY: screen.display, VELMORA3_TEST_LOG: log, VELMORA3_TEST_EVAL: script(projectId, vehicleId, stagingPath) }),
    stdio: 'ignore',
  });
  let answer: { sessionId?: string; first?: number; recordingStartedAtMs?: number; error?: string } | null = null;
  try {
    for (let i = 0; i < 900 && !answer; i++) {
      await new Promise((r) => setTimeout(r, 100));
      answer = lastLoggedJson(log);
    }
    expect(answer, JSON.stringify(answer)).toMatchObject({ sessionId: expect.any(String) });
    await new Promise((r) => setTimeout(r, 6_000));
    expect(processesNaming(stagingPath)).toHaveLength(1);
    child.kill('SIGKILL');
    await new Promise((r) => child.once('exit', r));
  } finally {
    if (child.exitCode === null && child.signalCode === null) child.kill('SIGKILL');
    await screen.stop();
  }
  await expect.poll(() => processesNaming(stagingPath), { timeout: 5_000, interval: 100 }).toEqual([]);

  const traces = await withPanels((panel) => panel<Awaited<ReturnType<RecordWindow['__recordPanel']['listTracesOf']>>>('(p, id) => p.listTracesOf(id)', projectId));
  expect(traces).toHaveLength(1);
  expect(traces[0]).toMatchObject({
    id: answer!.sessionId,
    videoPath: `projects/${projectId}/traces/${answer!.sessionId}/video.mp4`,
    videoOffsetMs: Math.round(answer!.recordingStartedAtMs! - answer!.first!),
    videoSourceKind: 'rtsp',
  });
  expect(traces[0].name).toMatch(/^Recovered dive · /);
  const seconds = Number(
    execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', path.join(appData, traces[0].videoPath!)], { encoding: 'utf8' }),
  );
  expect(seconds).toBeGreaterThan(3);
  expect(existsSync(stagingPath)).toBe(false);
}, 240_000);
