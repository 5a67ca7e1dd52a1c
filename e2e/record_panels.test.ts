import BetterSqlite3 from 'better-sqlite3';
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { hostBridgeElement, openHostFixturePage } from './harness/hostFixturePage';
import { withRtspPeer } from './harness/rtspPeer';
import { settled } from './harness/themeShots';
import { udpSockets } from './harness/udpSockets';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';
import { withChecksum } from './fixtures/nmea';

// The record panels on a fixture page over a real VehicleManager: NMEA from an outside sender, the
// camera peer's video recorded by the host's encoder, the dives stored in the host's SQLite.

interface Held {
  vehicle: string;
  stagingPath: string | null;
  recordingStartedAtMs: number | null;
}
interface RecordWindow {
  __recordPanel: {
    projectId: string;
    hold: { held: () => Held | null };
    addVehicle: (name: string) => Promise<string>;
    vehicleIds: () => string[];
    startLink: (id: string, port: number) => Promise<void>;
    hasFix: (id: string) => boolean;
    setVideoSource: (source: { kind: 'rtsp'; url: string; vehicleId?: string } | null) => void;
    listTraces: () => Promise<{ id: string; name: string; vehicleId: string | null; videoPath: string | null; videoOffsetMs: number | null; points: { timestamp: number }[] }[]>;
    dives: () => Promise<string[][]>;
    stopVideo: () => Promise<void>;
    setTheme: (theme: string) => void;
  };
}
interface TraceRow {
  id: string;
  vehicle_id: string;
  name: string;
  points: string;
  video_path: string | null;
  video_offset_ms: number | null;
}

const rtspUrl = withRtspPeer();
const { host, openPage } = withHost();
const fixture = withFixturePage('/__recpanel/', 'dives/fixture/recordPanelFixture.html');
const { bound, freePort } = udpSockets();
let bridgeElement = '';
beforeAll(async () => {
  bridgeElement = await hostBridgeElement(host);
});

const databaseFile = () => path.join(host.home, '.config/com.velmora3.app/velmora3.db');
const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

function withDatabase<T>(use: (db: BetterSqlite3.Database) => T): T {
  const db = new BetterSqlite3(databaseFile());
  try {
    return use(db);
  } finally {
    db.close();
  }
}

// GGA, HDT and DPT five times a second, moving north.
async function startSender(port: number, lonMinutes = '00500.0000'): Promise<void> {
  const socket = await bound();
  let n = 0;
  const timer = setInterval(() => {
    const minutes = (n++ * 0.0005).toFixed(4).padStart(7, '0');
    for (const line of [`GPGGA,120000,43${minutes},N,${lonMinutes},E,1,08,0.9,0.0,M,0.0,M,,`, 'GPHDT,0.0,T', 'SDDPT,40.0,0.0']) {
      socket.send(withChecksum(line), port, '127.0.0.1');
    }
  }, 200);
  socket.once('close', () => clearInterval(timer));
}

const api = <T>(page: Page, body: (panel: RecordWindow['__recordPanel'], arg: string) => T | Promise<T>, arg = '') =>
  page.evaluate(
    ({ source, arg }) => {
      const panel = (window as unknown as RecordWindow).__recordPanel;
      return (0, eval)(source)(panel, arg);
    },
    { source: body.toString(), arg },
  ) as Promise<T>;

async function openPanels(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  await openHostFixturePage(page, host, fixture(), bridgeElement);
  await page.getByRole('region', { name: 'Record' }).waitFor();
  return page;
}

/** Starts the vehicle's link on a fresh port, with a sender unless `fixes` is false. */
async function link(page: Page, vehicleId: string, fixes = true, lon?: string): Promise<void> {
  const port = await freePort();
  await page.evaluate(({ id, port }) => (window as unknown as RecordWindow).__recordPanel.startLink(id, port), { id: vehicleId, port });
  if (!fixes) return;
  await startSender(port, lon);
  await page.waitForFunction((id) => (window as unknown as RecordWindow).__recordPanel.hasFix(id), vehicleId, { timeout: 20_000 });
}

const firstVehicle = (page: Page) => api(page, (p) => p.vehicleIds()[0]);
const held = (page: Page) => api(page, (p) => p.hold.held());
const videoLine = (page: Page) => page.locator('.enr-ligne', { hasText: 'Video' }).locator('dd');

async function startWithVideo(page: Page, vehicleId: string): Promise<Held> {
  await page.evaluate(({ url, vehicleId }) => (window as unknown as RecordWindow).__recordPanel.setVideoSource({ kind: 'rtsp', url, vehicleId }), { url: rtspUrl(), vehicleId });
  await page.getByText('recorded with the track').waitFor();
  await page.getByRole('button', { name: 'Start recording' }).click();
  await page.waitForFunction(() => (window as unknown as RecordWindow).__recordPanel.hold.held()?.recordingStartedAtMs != null, null, { timeout: 30_000 });
  return (await held(page))!;
}

async function shoot(page: Page, name: string) {
  for (const theme of ['dark', 'light', 'gris']) {
    await page.evaluate((theme) => (window as unknown as RecordWindow).__recordPanel.setTheme(theme), theme);
    await page.waitForTimeout(350);
    await settled(page);
    await page.screenshot({ path: path.join(artifactsDir, `record-panels-${name}-${theme}.png`) });
  }
  await page.evaluate(() => (window as unknown as RecordWindow).__recordPanel.setTheme('dark'));
}

const checkpointCount = (projectId: string) =>
  withDatabase((db) => (db.prepare('SELECT COUNT(*) AS n FROM rov_trace_checkpoints WHERE project_id = ?').get(projectId) as { n: number }).n);

describe('recording one vehicle', () => {
  it('records 10 s with video, stops, saves the track with its video and leaves no staged file', async () => {
    const page = await openPanels();
    const vehicleId = await firstVehicle(page);
    await link(page, vehicleId);
    await shoot(page, 'idle');
    const hold = await startWithVideo(page, vehicleId);
    expect(hold.vehicle).toBe(vehicleId);
    await videoLine(page).filter({ hasText: 'recording' }).waitFor();
    await page.waitForTimeout(10_000);
    await shoot(page, 'recording');
    expect(await page.getByRole('timer', { name: 'Recording time' }).textContent()).toMatch(/^REC 0:1\d$/);
    await page.getByRole('button', { name: 'Stop and save…' }).click();
    const recorded = page.getByText(/^Recorded \d+ samples · video$/);
    await recorded.waitFor();
    await shoot(page, 'pending');
    expect(Number(/(\d+) samples/.exec((await recorded.textContent())!)![1])).toBeGreaterThanOrEqual(9);
    expect(await page.getByRole('textbox', { name: 'Name' }).inputValue()).toBe('Dive 01');
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('group', { name: 'Stopped dive' }).waitFor({ state: 'detached', timeout: 60_000 });
    await page.getByText('Dive 01', { exact: true }).waitFor();
    await page.getByText(/^\d+ pts, 0:\d\d$/).waitFor();
    await shoot(page, 'library');

    const projectId = await api(page, (p) => p.projectId);
    const row = withDatabase((db) => db.prepare('SELECT id, vehicle_id, name, points, video_path, video_offset_ms FROM rov_traces WHERE project_id = ?').get(projectId) as TraceRow);
    const points = JSON.parse(row.points) as { timestamp: number }[];
    expect(row.video_path).toBe(`projects/${projectId}/traces/${row.id}/video.mp4`);
    expect(row.video_offset_ms).toBe(hold.recordingStartedAtMs! - points[0].timestamp);
    const duration = Number(
      execFileSync('ffprobe', ['-v', 'error', '-show_entries', 'format=duration', '-of', 'csv=p=0', path.join(appData(), row.video_path!)], { encoding: 'utf8' }),
    );
    // The video covers the dive: its length is the track's, from the first sample to the last.
    expect(Math.abs(duration - (points.at(-1)!.timestamp - points[0].timestamp) / 1000)).toBeLessThan(1.5);
    expect(existsSync(hold.stagingPath!)).toBe(false);
    expect(checkpointCount(projectId)).toBe(0);
    await api(page, (p) => p.stopVideo());
  }, 120_000);

  it('discards a dive and its video after the confirmation, with its checkpoint rows', async () => {
    const page = await openPanels();
    const vehicleId = await firstVehicle(page);
    await link(page, vehicleId);
    const hold = await startWithVideo(page, vehicleId);
    // Past the first checkpoint, so rows exist to clear.
    await page.waitForTimeout(6_500);
    await page.getByRole('button', { name: 'Stop and save…' }).click();
    const projectId = await api(page, (p) => p.projectId);
    await page.getByText(/^Recorded \d+ samples · video$/).waitFor();
    expect(checkpointCount(projectId)).toBeGreaterThan(0);
    await page.getByRole('button', { name: 'Discard' }).click();
    const dialog = page.getByRole('dialog', { name: 'Discard this recording and its video?' });
    await dialog.getByText(/^\d+ samples and the video recorded with them are deleted\. This cannot be undone\.$/).waitFor();
    await dialog.getByRole('button', { name: 'Discard' }).click();
    await page.getByRole('group', { name: 'Stopped dive' }).waitFor({ state: 'detached' });
    await expect.poll(() => existsSync(hold.stagingPath!), { timeout: 15_000 }).toBe(false);
    await expect.poll(() => checkpointCount(projectId), { timeout: 15_000 }).toBe(0);
    expect(await api(page, (p) => p.listTraces())).toEqual([]);
    await api(page, (p) => p.stopVideo());
  }, 90_000);

  it('stops a run without fixes into its notice, with no pending dive and no staged file', async () => {
    const page = await openPanels();
    const vehicleId = await firstVehicle(page);
    await link(page, vehicleId, false);
    const hold = await startWithVideo(page, vehicleId);
    await page.waitForTimeout(2_000);
    await page.getByRole('button', { name: 'Stop and save…' }).click();
    await page.getByText('No position received while recording: nothing to save, and its video was discarded.').waitFor();
    expect(await page.getByRole('group', { name: 'Stopped dive' }).count()).toBe(0);
    await expect.poll(() => existsSync(hold.stagingPath!), { timeout: 15_000 }).toBe(false);
    await api(page, (p) => p.stopVideo());
  }, 90_000);
});

describe('recording the fleet', () => {
  it('keeps the track whose insert failed pending under a locked name, and the retry joins the same dive', async () => {
    const page = await openPanels();
    const first = await firstVehicle(page);
    const second = await api(page, (p) => p.addVehicle('ROV 2'));
    await link(page, first);
    await link(page, second, true, '00501.0000');
    const table = page.getByRole('table', { name: 'What each vehicle records' });
    await table.waitFor();
    await expect.poll(() => page.getByRole('checkbox', { name: 'Track, ROV 2' }).isChecked()).toBe(true);
    await page.evaluate(({ url, first }) => (window as unknown as RecordWindow).__recordPanel.setVideoSource({ kind: 'rtsp', url, vehicleId: first }), { url: rtspUrl(), first });
    await page.getByRole('checkbox', { name: 'Video, ROV 1' }).waitFor();
    expect(await page.getByLabel('Video not available for ROV 2').textContent()).toBe('—');
    await shoot(page, 'fleet');
    await page.getByRole('button', { name: 'Start recording' }).click();
    await page.waitForFunction(() => (window as unknown as RecordWindow).__recordPanel.hold.held()?.recordingStartedAtMs != null, null, { timeout: 30_000 });
    await page.getByText('Switching the vehicle above changes nothing here: the dive keeps its two vehicles.').waitFor();
    await page.waitForTimeout(3_000);
    await shoot(page, 'fleet-recording');
    await page.getByRole('button', { name: 'Stop and save…' }).click();
    await page.getByText(/^Recorded 2 tracks · \d+ samples · video$/).waitFor();
    withDatabase((db) =>
      db.exec(`CREATE TRIGGER refuse_second BEFORE INSERT ON rov_traces WHEN NEW.vehicle_id = '${second}' BEGIN SELECT RAISE(ABORT, 'refused by the test'); END;`),
    );
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('alert').filter({ hasText: 'Could not save this dive: ROV 2: ' }).waitFor();
    expect(await page.getByRole('alert').textContent()).toContain('refused by the test');
    await page.getByText(/^Recorded 1 track · \d+ samples$/).waitFor();
    const name = page.getByRole('textbox', { name: 'Name' });
    expect([await name.getAttribute('readonly'), await name.getAttribute('title')]).toEqual(['', 'Part of this dive is already saved under this name']);
    withDatabase((db) => db.exec('DROP TRIGGER refuse_second'));
    await page.getByRole('button', { name: 'Retry' }).click();
    await page.getByRole('group', { name: 'Stopped dive' }).waitFor({ state: 'detached' });
    const traces = await api(page, (p) => p.listTraces());
    expect(traces.map((t) => [t.name, t.vehicleId]).sort()).toEqual([['Dive 01', first], ['Dive 01', second]].sort());
    expect(await api(page, (p) => p.dives())).toHaveLength(1);
    expect(traces.map((t) => [t.vehicleId, t.videoPath !== null]).sort()).toEqual([[first, true], [second, false]].sort());
    await api(page, (p) => p.stopVideo());
  }, 90_000);

  it('keeps the video on the first vehicle’s track when a second vehicle joins mid-recording', async () => {
    const page = await openPanels();
    const first = await firstVehicle(page);
    await link(page, first);
    const hold = await startWithVideo(page, first);
    await page.waitForTimeout(2_000);
    const second = await api(page, (p) => p.addVehicle('ROV 2'));
    await page.getByRole('region', { name: 'Record dive' }).waitFor();
    await page.getByText('Switching the vehicle above changes nothing here: the dive keeps its vehicle.').waitFor();
    await page.waitForTimeout(2_000);
    await page.getByRole('button', { name: 'Stop and save…' }).click();
    await page.getByText(/^Recorded 1 track · \d+ samples · video$/).waitFor();
    await page.getByRole('button', { name: 'Save' }).click();
    await page.getByRole('group', { name: 'Stopped dive' }).waitFor({ state: 'detached', timeout: 60_000 });
    const traces = await api(page, (p) => p.listTraces());
    expect(traces).toHaveLength(1);
    expect(traces[0].vehicleId).toBe(first);
    expect(traces[0].videoPath).toMatch(/\/video\.mp4$/);
    expect(traces[0].videoOffsetMs).toBe(hold.recordingStartedAtMs! - traces[0].points[0].timestamp);
    expect(existsSync(path.join(appData(), traces[0].videoPath!))).toBe(true);
    expect(existsSync(hold.stagingPath!)).toBe(false);
    expect(second).not.toBe(first);
    await api(page, (p) => p.stopVideo());
  }, 90_000);
});
