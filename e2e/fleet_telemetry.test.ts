import { spawn } from 'node:child_process';
import path from 'node:path';
import { createInterface } from 'node:readline';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildFleetModule, loadFleetModule } from './fixtures/fleetModule';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';

// Vehicle links through the real host's UDP listeners and sender: the page runs the fleet
// feature, outside senders and receivers are sockets and a pynmea2 script on loopback.

const { host, openPage } = withHost();
let fleetCode: string;
beforeAll(async () => {
  fleetCode = await buildFleetModule();
}, 180_000);

const { bound, freePort } = udpSockets();

async function send(port: number, lines: string[]): Promise<void> {
  const socket = await bound();
  for (const line of lines) {
    await new Promise<void>((resolve, reject) => socket.send(line, port, '127.0.0.1', (e) => (e ? reject(e) : resolve())));
  }
}

type Fleet = typeof import('../web/fleet');
interface FleetWindow {
  __fleet: Fleet & { createEnuProjector: typeof import('../web/geo').createEnuProjector };
  __manager: InstanceType<Fleet['VehicleManager']>;
}

// A page with the fleet module and a manager of two vehicles, "a" and "b".
async function fleetPage(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  await loadFleetModule(page, fleetCode);
  await page.evaluate(() => {
    const w = window as unknown as FleetWindow;
    const projector = w.__fleet.createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
    w.__manager = new w.__fleet.VehicleManager(() => projector, () => null);
    w.__manager.addVehicle({ id: 'a' });
    w.__manager.addVehicle({ id: 'b' });
  });
  return page;
}

const linkState = (page: Page, id: string) =>
  page.evaluate((id) => (window as unknown as FleetWindow).__manager.getRuntime(id)!.telemetrySource.getConnectionStatus(), id);

describe('vehicle links through the real host', () => {
  it('turns a mixed stream from an outside sender into the vehicle state', async () => {
    const page = await fleetPage();
    const port = await freePort();
    await page.evaluate((port) => (window as unknown as FleetWindow).__manager.getRuntime('a')!.telemetrySource.start('127.0.0.1', port), port);
    expect(await linkState(page, 'a')).toBe('listening');
    await send(port, [
      '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\r\n',
      '$GPHDT,274.07,T*03',
      '$GPHDT,274.07,T*04',
      '\u0000\u00ff junk',
      '$SDDPT,2.5,-0.3*7E',
      '$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25',
    ]);
    await page.waitForFunction(() => (window as unknown as FleetWindow).__manager.getRuntime('a')!.telemetrySource.getStats().totalPackets === 6);
    const seen = await page.evaluate(() => {
      const source = (window as unknown as FleetWindow).__manager.getRuntime('a')!.telemetrySource;
      return { state: source.getLatestVehicleState(), stats: source.getStats(), link: source.getConnectionStatus(), log: source.getMonitorLog().map((e) => e.outcome) };
    });
    expect(seen.link).toBe('receiving');
    expect(seen.stats).toMatchObject({ totalPackets: 6, invalidPackets: 2 });
    expect(seen.log).toEqual(['ok', 'ok', 'malformed', 'checksum-error', 'ok', 'ok']);
    expect(seen.state).toMatchObject({ vehicleId: 'a', headingDeg: 274.07, depth: 2.2, hasDepth: true, speedKn: 5.5, source: 'GPVTG' });
    expect(seen.state!.lat).toBeCloseTo(48.1173, 6);
    expect(seen.state!.lon).toBeCloseTo(11.516667, 6);
    await page.evaluate(() => (window as unknown as FleetWindow).__manager.getRuntime('a')!.telemetrySource.stop());
    expect(await linkState(page, 'a')).toBe('disconnected');
  });

  it('shows the host bind failure when the port is held', async () => {
    const page = await fleetPage();
    const { port } = (await bound()).address();
    const failure = await page.evaluate(
      (port) =>
        (window as unknown as FleetWindow).__manager
          .getRuntime('a')!
          .telemetrySource.start('127.0.0.1', port)
          .then(() => null, (e: unknown) => String(e)),
      port,
    );
    expect(failure).toBe(`Failed to bind 127.0.0.1:${port}: Address already in use (os error 98)`);
    expect(await linkState(page, 'a')).toBe('error');
    expect(await page.evaluate(() => (window as unknown as FleetWindow).__manager.getRuntime('a')!.telemetrySource.getErrorMessage())).toBe(failure);
  });

  it('hears its own simulator on the vehicle port, moving along the route', async () => {
    const page = await fleetPage();
    const port = await freePort();
    const states = await page.evaluate(async (port) => {
      const runtime = (window as unknown as FleetWindow).__manager.getRuntime('a')!;
      await runtime.telemetrySource.start('127.0.0.1', port);
      runtime.simulator.start({
        route: { shape: 'circle', centerX: 0, centerZ: 0, radiusX: 100, radiusZ: 100, pointCount: 36, laneSpacing: 10 },
        depthMode: { kind: 'constant-depth', depthMeters: 25 },
        speedMetersPerSecond: 20,
        sendRateHz: 20,
        targetHost: '127.0.0.1',
        targetPort: port,
      });
      // Every new state, until five have come back through the host's listener.
      const seen: NonNullable<ReturnType<typeof runtime.telemetrySource.getLatestVehicleState>>[] = [];
      while (seen.length < 5) {
        await new Promise((r) => setTimeout(r, 20));
        const s = runtime.telemetrySource.getLatestVehicleState();
        if (s && s.timestamp !== seen.at(-1)?.timestamp) seen.push(s);
      }
      runtime.simulator.stop();
      return seen;
    }, port);
    expect(states.every((s) => s.source === 'PVLM' && Math.abs(s.depth - 25) < 0.01)).toBe(true);
    // Starting north of the centre at 43° N and running clockwise: east and south of the start.
    expect(states[0].lat).toBeGreaterThan(43);
    expect(states.at(-1)!.lon).toBeGreaterThan(states[0].lon);
    expect(states.at(-1)!.lat).toBeLessThan(states[0].lat);
  });

  it('broadcasts sentences that pynmea2 reads and a second vehicle turns back into the same state', async () => {
    const page = await fleetPage();
    const portB = await freePort();
    await page.evaluate((port) => (window as unknown as FleetWindow).__manager.getRuntime('b')!.telemetrySource.start('127.0.0.1', port), portB);

    const relay = spawn('/usr/bin/python3', [path.join(import.meta.dirname, 'fixtures', 'nmeaRelay.py'), String(portB), '4']);
    const stderr: string[] = [];
    relay.stderr.on('data', (d) => stderr.push(String(d)));
    const lines = createInterface({ input: relay.stdout });
    const read: Record<string, unknown>[] = [];
    const relayPort = await new Promise<number>((resolve, reject) => {
      lines.on('line', (line) => {
        const item = JSON.parse(line);
        if ('port' in item) resolve(item.port);
        else read.push(item);
      });
      relay.once('exit', () => reject(new Error(`The relay ended: ${stderr.join('')}`)));
    });
    const done = new Promise<number | null>((resolve) => relay.once('exit', resolve));

    await page.evaluate((relayPort) => {
      const a = (window as unknown as FleetWindow).__manager.getRuntime('a')!;
      a.telemetrySource.setTestPosition(-33.5, 151.25, 42.26, 120);
      // One step is four sentences; a long interval keeps it to one.
      a.broadcaster.start({ targetHost: '127.0.0.1', targetPort: relayPort, sendRateHz: 0.01 });
    }, relayPort);
    expect(await done).toBe(0);
    expect(read).toEqual([
      { type: 'GGA', lat: -33.5, lon: 151.25, fix: 1 },
      { type: 'HDT', heading: 120 },
      { type: 'VTG', speedKn: 0, course: 120 },
      { type: 'DPT', depth: 42.3 },
    ]);
    await page.waitForFunction(() => (window as unknown as FleetWindow).__manager.getRuntime('b')!.telemetrySource.getStats().totalPackets === 4);
    const state = await page.evaluate(() => {
      const w = window as unknown as FleetWindow;
      w.__manager.dispose();
      return w.__manager.getRuntime('b')!.telemetrySource.getLatestVehicleState();
    });
    expect(state).toMatchObject({ vehicleId: 'b', lat: -33.5, lon: 151.25, headingDeg: 120, depth: 42.3, hasDepth: true, speedKn: 0, source: 'SDDPT' });
  });

  it('broadcasts the replayed track instead of the live state while replaying, and the live state again after the stop', async () => {
    const page = await fleetPage();
    const portB = await freePort();
    // Enough datagrams for the whole test; the relay is ended once it has read what the test needs.
    const relay = spawn('/usr/bin/python3', [path.join(import.meta.dirname, 'fixtures', 'nmeaRelay.py'), String(portB), '400']);
    const stderr: string[] = [];
    relay.stderr.on('data', (d) => stderr.push(String(d)));
    const lines = createInterface({ input: relay.stdout });
    const fixes: { lat: number; lon: number; replaying: boolean }[] = [];
    let replaying = true;
    const relayPort = await new Promise<number>((resolve, reject) => {
      lines.on('line', (line) => {
        const item = JSON.parse(line);
        if ('port' in item) resolve(item.port);
        else if (item.type === 'GGA') fixes.push({ lat: item.lat, lon: item.lon, replaying });
      });
      relay.once('exit', () => reject(new Error(`The relay ended: ${stderr.join('')}`)));
    });
    const fixCount = async (n: number) => {
      const deadline = Date.now() + 20_000;
      while (fixes.length < n) {
        if (Date.now() > deadline) throw new Error(`Only ${fixes.length} positions reached the relay: ${stderr.join('')}`);
        await new Promise((resolve) => setTimeout(resolve, 50));
      }
    };
    try {
      await page.evaluate((relayPort) => {
        const a = (window as unknown as FleetWindow).__manager.getRuntime('a')!;
        // The live position, far from the track.
        a.telemetrySource.setTestPosition(-33.5, 151.25, 42.26, 120);
        const t0 = Date.now();
        // A 60 s track running north from 43° N along 5° E, 0.01° in all.
        const points = Array.from({ length: 61 }, (_, i) => ({
          timestamp: t0 + i * 1000,
          lat: 43 + i * (0.01 / 60),
          lon: 5,
          depth: 30,
          headingDeg: 0,
          pitchDeg: 0,
          rollDeg: 0,
          speedKn: 20,
        }));
        a.replayTrack({ id: 't1', projectId: 'p1', vehicleId: 'a', name: 'Dive 03', points, videoPath: null, videoOffsetMs: null, videoSourceKind: null, createdAt: new Date(t0).toISOString() });
        a.broadcaster.start({ targetHost: '127.0.0.1', targetPort: relayPort, sendRateHz: 4 });
      }, relayPort);
      await fixCount(6);
      const sentWhileReplaying = fixes.length;
      await page.evaluate(() => (window as unknown as FleetWindow).__manager.getRuntime('a')!.stopReplay());
      replaying = false;
      await fixCount(fixes.length + 4);

      // What reached the relay while the stop was on its way may be of either kind; once the live
      // state is back, it stays.
      const before = fixes.slice(0, sentWhileReplaying);
      const rest = fixes.slice(sentWhileReplaying);
      const firstLive = rest.findIndex((fix) => Math.abs(fix.lon - 5) > 1e-5);
      expect(firstLive).toBeGreaterThanOrEqual(0);
      for (const fix of rest.slice(0, firstLive)) expect(fix.lon).toBeCloseTo(5, 5);
      const after = rest.slice(firstLive);
      for (const fix of before) {
        expect(fix.lon).toBeCloseTo(5, 5);
        expect(fix.lat).toBeGreaterThanOrEqual(43);
        expect(fix.lat).toBeLessThan(43.01);
      }
      // It moves along the track as the replay plays.
      expect(before.at(-1)!.lat).toBeGreaterThan(before[0].lat);
      expect(after.length).toBeGreaterThanOrEqual(3);
      for (const fix of after) expect(fix).toMatchObject({ lat: -33.5, lon: 151.25 });
    } finally {
      await page.evaluate(() => (window as unknown as FleetWindow).__manager.dispose());
      relay.kill();
    }
  });
});
