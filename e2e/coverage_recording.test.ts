import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildCoverageModule, loadCoverageModule } from './fixtures/coverageModule';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';
import { withChecksum } from './fixtures/nmea';

// Camera coverage recorded from a live link through the real host: an outside sender feeds the
// vehicle's port, the recorder samples the footprint, and the store writes real SQLite.

const { host, openPage } = withHost();
let moduleCode: string;
beforeAll(async () => {
  moduleCode = await buildCoverageModule();
}, 180_000);

const { bound, freePort } = udpSockets();

type CoverageModule = typeof import('./fixtures/coverageEntry');
type Runtime = ReturnType<InstanceType<CoverageModule['fleet']['VehicleManager']>['addVehicle']>;
interface CoverageWindow {
  __coverage: CoverageModule;
  __runtime: Runtime;
  __ids: { projectId: string; vehicleId: string };
}

// GGA, HDT and DPT at 5 Hz, heading north at about 5 m/s from the test origin, 40 m down over a seabed at 50 m.
async function startSender(port: number): Promise<() => void> {
  const socket = await bound();
  let n = 0;
  const timer = setInterval(() => {
    const minutes = (n++ * 0.0005).toFixed(4);
    const lines = [
      withChecksum(`GPGGA,120000,43${minutes.padStart(7, '0')},N,00500.0000,E,1,08,0.9,0.0,M,0.0,M,,`),
      withChecksum('GPHDT,0.0,T'),
      withChecksum('SDDPT,40.0,0.0'),
    ];
    for (const line of lines) socket.send(line, port, '127.0.0.1');
  }, 200);
  return () => clearInterval(timer);
}

async function coveragePage(port: number): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  // The home screen runs the database's schema as the page loads; a second run beside it would race.
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await loadCoverageModule(page, moduleCode);
  await page.evaluate(async (port) => {
    const w = window as unknown as CoverageWindow;
    const { fleet, fleetStores, data, createEnuProjector } = w.__coverage;
    const project = await data.createProject('Coverage survey', '');
    const vehicleId = 'rov-cov';
    await data.dbInsertVehicle({ id: vehicleId, project_id: project.id, name: 'ROV 1', type: 'rov', model_asset_id: null, color: '#3b82f6' });
    w.__ids = { projectId: project.id, vehicleId };
    const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
    const manager = new fleet.VehicleManager(() => projector, () => -50);
    const runtime = manager.addVehicle({ id: vehicleId });
    const camera = fleetStores.defaultCameraConfig(vehicleId);
    const recorder = runtime.coverageRecorder;
    recorder.setStateProvider(() => runtime.telemetrySource.getRenderState());
    recorder.setValidityProvider(() => runtime.telemetrySource.getConnectionStatus() === 'receiving');
    recorder.setProjectorProvider(() => projector);
    recorder.setSampleHeight(() => -50);
    recorder.setCameraConfigProvider(() => ({
      optics: camera,
      mount: camera.mountTransform,
      fovConeVisible: camera.fovConeVisible,
    }));
    w.__runtime = runtime;
    await runtime.telemetrySource.start('127.0.0.1', port);
  }, port);
  return page;
}

const waitForLink = (page: Page, state: string) =>
  page.waitForFunction((state) => (window as unknown as CoverageWindow).__runtime.telemetrySource.getConnectionStatus() === state, state, {
    timeout: 15_000,
  });

// Starts a run at the store's next seq, waits for `count` footprints, stops and flushes; what was emitted.
const recordRun = (page: Page, count: number) =>
  page.evaluate(async (count) => {
    const w = window as unknown as CoverageWindow;
    const { dives } = w.__coverage;
    const { projectId, vehicleId } = w.__ids;
    const recorder = w.__runtime.coverageRecorder;
    const emitted: { seq: number; connectedToPrev: boolean; corners: number[][] }[] = [];
    recorder.setOnSample((f) => emitted.push(f));
    const firstSeq = await dives.nextCoverageSeq(projectId, vehicleId);
    recorder.start(firstSeq);
    while (emitted.length < count) await new Promise((r) => setTimeout(r, 50));
    recorder.setOnSample(null);
    await dives.flushCoverage(recorder, projectId, vehicleId);
    return { firstSeq, emitted };
  }, count);

describe('camera coverage through the real host', () => {
  it('records connected footprints from a live link, stops painting once it is stale, and stores runs in SQLite', async () => {
    const port = await freePort();
    const page = await coveragePage(port);
    const stopSender = await startSender(port);
    await waitForLink(page, 'receiving');

    const first = await recordRun(page, 5);
    expect(first.firstSeq).toBe(0);
    expect(first.emitted.map((f) => f.seq)).toEqual([0, 1, 2, 3, 4]);
    expect(first.emitted.map((f) => f.connectedToPrev)).toEqual([false, true, true, true, true]);
    // 10 m above the seabed: every corner on it.
    for (const corner of first.emitted.flatMap((f) => f.corners)) expect(corner[1]).toBeCloseTo(-50, 2);

    stopSender();
    await waitForLink(page, 'stale');
    const stale = await page.evaluate(async () => {
      const recorder = (window as unknown as CoverageWindow).__runtime.coverageRecorder;
      const before = recorder.getStats().emittedCount;
      await new Promise((r) => setTimeout(r, 1200));
      return { before, stats: recorder.getStats(), pending: recorder.drainPending().length };
    });
    expect(stale.stats.lastSkipReason).toBe('invalid-nav');
    expect(stale.stats.emittedCount).toBe(stale.before);
    expect(stale.pending).toBe(stale.stats.emittedCount - 5);

    const stored = await page.evaluate(() => {
      const w = window as unknown as CoverageWindow;
      return w.__coverage.dives.listCoverageFootprints(w.__ids.projectId, w.__ids.vehicleId);
    });
    expect(stored.map((f) => [f.seq, f.connectedToPrev])).toEqual(first.emitted.map((f) => [f.seq, f.connectedToPrev]));

    // A second run starts far enough on to count again, unconnected to the first.
    const restartSender = await startSender(port);
    await waitForLink(page, 'receiving');
    const second = await recordRun(page, 2);
    restartSender();
    expect(second.firstSeq).toBe(4 + 103);
    expect(second.emitted.map((f) => [f.seq, f.connectedToPrev])).toEqual([[107, false], [108, true]]);

    const afterClear = await page.evaluate(async () => {
      const w = window as unknown as CoverageWindow;
      const { projectId, vehicleId } = w.__ids;
      const recorder = w.__runtime.coverageRecorder;
      recorder.stop();
      const before = (await w.__coverage.dives.listCoverageFootprints(projectId, vehicleId)).length;
      await w.__coverage.dives.clearStoredCoverage(recorder, projectId, vehicleId);
      const summary = await w.__coverage.dives.readCoverageSummary(projectId, vehicleId);
      return { before, after: (await w.__coverage.dives.listCoverageFootprints(projectId, vehicleId)).length, summary };
    });
    expect(afterClear.before).toBeGreaterThanOrEqual(7);
    expect(afterClear).toMatchObject({ after: 0, summary: 'Nothing seen yet' });
  });
});
