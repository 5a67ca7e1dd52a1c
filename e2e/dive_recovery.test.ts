import BetterSqlite3 from 'better-sqlite3';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildDiveRecordingModule, loadDiveRecordingModule } from './fixtures/diveRecordingModule';
import { launchBrowser } from './harness/browser';
import { describePageErrors, watchPageErrors, type PageErrorRecord } from './harness/pageErrors';
import { startHost, type RunningHost } from './harness/host';
import { udpSockets } from './harness/udpSockets';
import { homeLayout } from '../tools/harness/environment.mjs';
import { withChecksum } from './fixtures/nmea';

// A dive survives the death of the host (SIGKILL, nothing stopped) and of its page: the next
// listing of the project brings it back from its checkpoint rows.

type DiveModule = typeof import('./fixtures/diveRecordingEntry');
type Runtime = ReturnType<InstanceType<DiveModule['fleet']['VehicleManager']>['addVehicle']>;
interface DiveWindow {
  __dives: DiveModule;
  __runtime: Runtime;
}
interface CheckpointRow {
  session_id: string;
  vehicle_id: string | null;
  seq: number;
  first_timestamp_ms: number;
  points: string;
}
interface Sample {
  timestamp: number;
  lat: number;
}

const root = mkdtempSync(path.join(tmpdir(), 'velmora3-dives-'));
// The harness's home layout, kept across the host's restarts; HOME stays each host's own.
const { HOME: _home, ...env } = homeLayout(root);
const databaseFile = path.join(env.XDG_CONFIG_HOME, 'com.velmora3.app', 'velmora3.db');
const { bound, freePort } = udpSockets();

let code: string;
let browser: Browser;
const hosts: RunningHost[] = [];
const pageErrors = new WeakMap<Page, PageErrorRecord[]>();
function expectNoPageErrors(page: Page) {
  const records = pageErrors.get(page) ?? [];
  expect(records, describePageErrors(records)).toEqual([]);
}
beforeAll(async () => {
  code = await buildDiveRecordingModule();
  browser = await launchBrowser();
}, 180_000);
afterAll(async () => {
  await browser?.close();
  for (const host of hosts) await host.stop();
  rmSync(root, { recursive: true, force: true });
});

// GGA, HDT and DPT five times a second, moving north.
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

async function openPage(host: RunningHost): Promise<Page> {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 } });
  context.setDefaultTimeout(60_000);
  const page = await context.newPage();
  pageErrors.set(page, watchPageErrors(context, host.urls.main));
  await page.goto(host.urls.main, { waitUntil: 'load' });
  await loadDiveRecordingModule(page, code);
  return page;
}

/** A project and its vehicle, its link on `port`, the recorder running on the render state. */
async function startDive(page: Page, port: number, projectName: string): Promise<{ projectId: string; vehicleId: string }> {
  return page.evaluate(
    async ({ port, projectName }) => {
      const w = window as unknown as DiveWindow;
      const { fleet, data } = w.__dives;
      const project = await data.createProject(projectName, '');
      const vehicleId = `rov-${project.id.slice(0, 8)}`;
      await data.dbInsertVehicle({ id: vehicleId, project_id: project.id, name: 'ROV 1', type: 'rov', model_asset_id: null, color: '#3b82f6' });
      const manager = new fleet.VehicleManager(() => null, () => null);
      const runtime = manager.addVehicle({ id: vehicleId, projectId: project.id });
      w.__runtime = runtime;
      await runtime.telemetrySource.start('127.0.0.1', port);
      const deadline = Date.now() + 20_000;
      while (!runtime.telemetrySource.getRenderState()) {
        if (Date.now() > deadline) throw new Error('No state from the link');
        await new Promise((r) => setTimeout(r, 100));
      }
      runtime.recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
      runtime.recorder.start();
      return { projectId: project.id, vehicleId };
    },
    { port, projectName },
  );
}

function checkpointRows(projectId: string): CheckpointRow[] {
  const db = new BetterSqlite3(databaseFile, { readonly: true });
  try {
    return db.prepare('SELECT session_id, vehicle_id, seq, first_timestamp_ms, points FROM rov_trace_checkpoints WHERE project_id = ? ORDER BY seq').all(projectId) as CheckpointRow[];
  } finally {
    db.close();
  }
}

const pad = (n: number) => String(n).padStart(2, '0');
const localMinute = (ms: number) => {
  const d = new Date(ms);
  return `${d.getFullYear()}-${pad(d.getMonth() + 1)}-${pad(d.getDate())} ${pad(d.getHours())}:${pad(d.getMinutes())}`;
};

const listTraces = (page: Page, projectId: string) =>
  page.evaluate((projectId) => (window as unknown as DiveWindow).__dives.dives.listTraces(projectId), projectId);

describe('a dive whose recording was never stopped', () => {
  it('comes back whole after the host is killed, short of the seconds since its last checkpoint', async () => {
    const hostA = await startHost({ env });
    hosts.push(hostA);
    const port = await freePort();
    const stopSender = await startSender(port);
    let ids: { projectId: string; vehicleId: string };
    let countBeforeKill: number;
    let killedAt: number;
    try {
      const page = await openPage(hostA);
      ids = await startDive(page, port, 'Killed survey');
      await page.waitForTimeout(17_000);
      countBeforeKill = await page.evaluate(() => (window as unknown as DiveWindow).__runtime.recorder.getSampleCount());
      expectNoPageErrors(page);
      killedAt = Date.now();
      hostA.process.kill('SIGKILL');
      await new Promise((resolve) => hostA.process.once('exit', resolve));
      await page.context().close().catch(() => {});
    } finally {
      stopSender();
    }

    const rows = checkpointRows(ids.projectId);
    expect(new Set(rows.map((r) => r.session_id)).size).toBe(1);
    expect(rows.map((r) => r.seq)).toEqual(rows.map((_, i) => i));
    const stored = rows.flatMap((r) => JSON.parse(r.points) as Sample[]);
    const gaps = stored.slice(1).map((s, i) => s.timestamp - stored[i].timestamp);
    expect(gaps.every((g) => g > 500 && g < 1500)).toBe(true);
    expect(rows.every((r) => r.first_timestamp_ms === stored[0].timestamp && r.vehicle_id === ids.vehicleId)).toBe(true);
    expect(stored.length).toBeGreaterThanOrEqual(countBeforeKill - 6);
    expect(stored.length).toBeLessThanOrEqual(countBeforeKill);
    console.log(`lost at the kill: ${countBeforeKill - stored.length} sample(s), ${((killedAt - stored.at(-1)!.timestamp) / 1000).toFixed(1)} s since the last stored sample`);

    const hostB = await startHost({ env });
    hosts.push(hostB);
    const page = await openPage(hostB);
    const traces = await listTraces(page, ids.projectId);
    expect(traces).toHaveLength(1);
    expect(traces[0]).toMatchObject({
      id: rows[0].session_id,
      vehicleId: ids.vehicleId,
      name: `Recovered dive · ${localMinute(stored[0].timestamp)}`,
      videoPath: null,
    });
    expect(traces[0].points).toEqual(stored);
    expect(checkpointRows(ids.projectId)).toEqual([]);
    expect(await listTraces(page, ids.projectId)).toHaveLength(1);
    expectNoPageErrors(page);
    await page.context().close();
  }, 180_000);

  it('comes back after its page dies while the host lives', async () => {
    const host = hosts.at(-1)!;
    const port = await freePort();
    const stopSender = await startSender(port);
    let ids: { projectId: string; vehicleId: string };
    try {
      const page = await openPage(host);
      ids = await startDive(page, port, 'Closed survey');
      await page.waitForTimeout(7_000);
      expectNoPageErrors(page);
      // Nothing stops or disposes the recorder: the page is simply gone.
      await page.context().close();
    } finally {
      stopSender();
    }
    const stored = checkpointRows(ids.projectId).flatMap((r) => JSON.parse(r.points) as Sample[]);
    expect(stored.length).toBeGreaterThanOrEqual(2);
    const page = await openPage(host);
    const traces = await listTraces(page, ids.projectId);
    expect(traces.map((t) => t.points)).toEqual([stored]);
    expect(traces[0].name).toMatch(/^Recovered dive · /);
    expectNoPageErrors(page);
    await page.context().close();
  }, 120_000);
});
