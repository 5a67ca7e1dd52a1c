// Summing up a six-hour dive's coverage: 43,200 stored footprints of one vehicle (2 Hz for 6 h along
// a lawnmower survey), at 5 m and at 20 m above the seabed, in real SQLite through the host in serve
// mode, Chromium. `readCoverageSummary` (paged reads, statistics in 8 ms slices) against the plain
// form (one select of every row, then `coverageAreaStats` in one go), alternating, several runs.
// Per call: the longest page-thread task (long-task observer, which sees tasks of 50 ms and more;
// a finer bound from a trace of the renderer's main thread in runs of their own), the page thread's
// task time (Performance.getMetrics TaskDuration), the host's CPU time (/proc) and the renderer's
// (the browser's own process list). The idle page's longest task is given beside them.
// Run: node bench/dives/coverage_summary.bench.mjs   (COVERAGE_RUNS=5 by default)
import { join, resolve } from 'node:path';
import BetterSqlite3 from 'better-sqlite3';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { summary } from '../lib/stats.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('one select of every row, then coverageAreaStats in one go, in the same page');

const root = resolve(import.meta.dirname, '../..');
const RUNS = Number(process.env.COVERAGE_RUNS ?? process.env.BENCH_RUNS ?? 5);
const FOOTPRINTS = 43_200;
const MODULE_PATH = '/__bench__/coverage.js';

// A lawnmower at 0.5 m/s sampled at 2 Hz: 200 m lanes, spaced for some overlap at that altitude.
function lawnmower(altitude) {
  const halfAcross = 0.55 * altitude;
  const halfAlong = 0.4 * altitude;
  const spacing = 1.5 * halfAcross;
  const perLane = 200 / 0.25;
  return Array.from({ length: FOOTPRINTS }, (_, seq) => {
    const lane = Math.floor(seq / perLane);
    const along = (seq % perLane) * 0.25;
    const x = lane % 2 === 0 ? along : 200 - along;
    const z = lane * spacing;
    const y = -50;
    const corners = [[x - halfAlong, y, z - halfAcross], [x + halfAlong, y, z - halfAcross], [x - halfAlong, y, z + halfAcross], [x + halfAlong, y, z + halfAcross]];
    return { seq, timestampMs: 1_700_000_000_000 + seq * 500, corners, connectedToPrev: seq % perLane !== 0 };
  });
}

const stats = summary;
const fmt = ({ min, median, max }, digits = 1) => `${min.toFixed(digits)} / ${median.toFixed(digits)} / ${max.toFixed(digits)}`;

const host = await startHost();
const { home, process: child } = host;
const url = host.urls.main;
const browser = await launchChromium();
try {
  const code = (await buildLibrary({ entry: join(root, 'e2e/fixtures/coverageEntry.ts'), fileName: 'coverage.js', minify: true })).code;
  const page = await browser.newPage();
  await page.route(`**${MODULE_PATH}`, (route) => route.fulfill({ status: 200, contentType: 'text/javascript', body: code }));
  await page.goto(await url, { waitUntil: 'load' });
  // The home screen runs the schema as it loads.
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(async (path) => { window.__coverage = await import(path); }, MODULE_PATH);
  await page.waitForFunction(() => '__coverage' in window);
  const ids = await page.evaluate(async () => {
    const { data } = window.__coverage;
    const project = await data.createProject('Six-hour dive', '');
    for (const id of ['rov-5m', 'rov-20m']) {
      await data.dbInsertVehicle({ id, project_id: project.id, name: id, type: 'rov', model_asset_id: null, color: '#3b82f6' });
    }
    return { projectId: project.id };
  });

  // Written straight into the host's database file: 86,400 inserts through the bridge would take minutes.
  const db = new BetterSqlite3(appFolders(home).database);
  const insert = db.prepare(
    "INSERT INTO coverage_footprints (id, project_id, vehicle_id, seq, timestamp_ms, corners, connected_to_prev, created_at) VALUES (?, ?, ?, ?, ?, ?, ?, 'now')",
  );
  for (const [vehicleId, altitude] of [['rov-5m', 5], ['rov-20m', 20]]) {
    db.transaction(() => {
      for (const f of lawnmower(altitude)) {
        insert.run(`${vehicleId}-${f.seq}`, ids.projectId, vehicleId, f.seq, f.timestampMs, JSON.stringify(f.corners), f.connectedToPrev ? 1 : 0);
      }
    })();
  }
  db.close();

  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Performance.enable');
  const taskSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  // Renderers come and go (spare ones), so each is read by its id, before and after, from the browser itself.
  const browserCdp = await browser.newBrowserCDPSession();
  const rendererCpu = async () =>
    new Map((await browserCdp.send('SystemInfo.getProcessInfo')).processInfo.filter((p) => p.type === 'renderer').map((p) => [p.id, p.cpuTime * 1000]));
  const cpuDelta = (before, after) => [...after].reduce((sum, [id, ms]) => sum + (before.has(id) ? ms - before.get(id) : ms), 0);

  const call = (side, vehicleId) =>
    page.evaluate(
      async ({ side, projectId, vehicleId }) => {
        const { dives, data } = window.__coverage;
        const longTasks = [];
        const observer = new PerformanceObserver((list) => longTasks.push(...list.getEntries().map((e) => e.duration)));
        observer.observe({ type: 'longtask' });
        const started = performance.now();
        let text;
        if (side === 'idle') {
          await new Promise((r) => setTimeout(r, 1500));
        } else if (side === 'sliced') {
          text = await dives.readCoverageSummary(projectId, vehicleId);
        } else {
          const rows = await data.dbSelectCoverageFootprints(projectId, vehicleId);
          const footprints = rows.map((r) => ({ seq: r.seq, timestampMs: r.timestamp_ms, corners: JSON.parse(r.corners), connectedToPrev: r.connected_to_prev !== 0 }));
          const { aireM2, passes } = dives.coverageAreaStats(footprints);
          text = dives.coverageStatsText(aireM2, passes);
        }
        const wallMs = performance.now() - started;
        await new Promise((r) => setTimeout(r, 100));
        longTasks.push(...observer.takeRecords().map((e) => e.duration));
        observer.disconnect();
        return { text, wallMs, longestMs: longTasks.length ? Math.max(...longTasks) : 0 };
      },
      { side, projectId: ids.projectId, vehicleId },
    );

  // The longest task on the renderer's main thread while one call runs, from a trace.
  async function tracedLongest(side, vehicleId) {
    const events = [];
    const onData = (e) => events.push(...e.value);
    cdp.on('Tracing.dataCollected', onData);
    await cdp.send('Tracing.start', { categories: 'disabled-by-default-devtools.timeline,devtools.timeline', transferMode: 'ReportEvents' });
    await call(side, vehicleId);
    const done = new Promise((r) => cdp.once('Tracing.tracingComplete', r));
    await cdp.send('Tracing.end');
    await done;
    cdp.off('Tracing.dataCollected', onData);
    const mains = new Set(events.filter((e) => e.name === 'thread_name' && e.args?.name === 'CrRendererMain').map((e) => `${e.pid}:${e.tid}`));
    const tasks = events.filter((e) => e.name === 'RunTask' && e.ph === 'X' && mains.has(`${e.pid}:${e.tid}`));
    const longest = tasks.reduce((a, b) => (b.dur > a.dur ? b : a));
    if (process.env.COVERAGE_TRACE_DETAIL) {
      const inside = events.filter((e) => e.pid === longest.pid && e.tid === longest.tid && e.ph === 'X' && e.ts >= longest.ts && e.ts < longest.ts + longest.dur && e !== longest);
      const sums = new Map();
      for (const e of events) if (e.pid === longest.pid && e.tid === longest.tid && e.ts >= longest.ts && e.ts < longest.ts + longest.dur) sums.set(e.name, (sums.get(e.name) ?? 0) + (e.dur ?? 0) / 1000);
      console.log(side, 'longest', (longest.dur / 1000).toFixed(1), [...sums].sort((a, b) => b[1] - a[1]).slice(0, 12).map(([n, d]) => `${n} ${d.toFixed(1)}`).join(', '));
      console.log(side, inside.map((e) => `${e.name} ${(e.dur / 1000).toFixed(1)} ${JSON.stringify(e.args?.data ?? {}).slice(0, 120)}`).join('\n  '));
    }
    return longest.dur / 1000;
  }

  for (const [vehicleId, label] of [['rov-5m', '5 m'], ['rov-20m', '20 m']]) {
    const figures = { sliced: { wall: [], longest: [], task: [], host: [], renderer: [], traced: [] }, plain: { wall: [], longest: [], task: [], host: [], renderer: [], traced: [] } };
    let texts = new Set();
    await call('plain', vehicleId); // warm-up: JIT and the database's page cache
    for (let run = 0; run < RUNS; run++) {
      for (const side of sideOrder(['sliced', 'plain'], run)) {
        await page.waitForTimeout(300);
        const [t0, h0, r0] = [await taskSeconds(), processesCpuMs([child.pid]), await rendererCpu()];
        const result = await call(side, vehicleId);
        const [t1, h1, r1] = [await taskSeconds(), processesCpuMs([child.pid]), await rendererCpu()];
        texts.add(result.text);
        const f = figures[side];
        f.wall.push(result.wallMs);
        f.longest.push(result.longestMs);
        f.task.push((t1 - t0) * 1000);
        f.host.push(h1 - h0);
        f.renderer.push(cpuDelta(r0, r1));
      }
    }
    for (let run = 0; run < RUNS; run++) {
      for (const side of sideOrder(['sliced', 'plain'], run)) {
        await page.waitForTimeout(300);
        figures[side].traced.push(await tracedLongest(side, vehicleId));
      }
    }
    const idle = [];
    for (let run = 0; run < RUNS; run++) idle.push(await tracedLongest('idle', vehicleId));
    console.log(`\n${FOOTPRINTS.toLocaleString('en-US')} footprints at ${label} above the seabed: ${[...texts].join(' | ')}`);
    console.log(`${RUNS} runs per side, alternating; min / median / max (ms)`);
    for (const [name, key] of [
      ['wall time', 'wall'],
      ['longest task (observer, >= 50 ms)', 'longest'],
      ['longest task (trace)', 'traced'],
      ['page task time', 'task'],
      ['host CPU', 'host'],
      ['renderer CPU', 'renderer'],
    ]) {
      console.log(`  ${name.padEnd(36)} readCoverageSummary ${fmt(stats(figures.sliced[key])).padEnd(26)} plain ${fmt(stats(figures.plain[key]))}`);
    }
    console.log(`  ${'longest task, page left idle 1.5 s'.padEnd(36)} ${fmt(stats(idle))}`);
    const ratio = (key) => stats(figures.sliced[key]).median / stats(figures.plain[key]).median;
    console.log(`  medians sliced / plain: task time ${ratio('task').toFixed(2)}x, host CPU ${ratio('host').toFixed(2)}x, renderer CPU ${ratio('renderer').toFixed(2)}x`);
  }
} finally {
  await browser.close();
  await host.stop();
}
