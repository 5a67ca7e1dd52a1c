// Script time of one relative-navigation tick (engine step, then store tick) over 10 vehicles
// (45 pairs), each a real telemetry source fed at 10 Hz over a fake link, for 10 minutes of a
// fake clock; beside a bare tick that reads the same 10 render and raw states and nothing else.
import path from 'node:path';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench } from '../lib/bench.mjs';
import { quantile, median } from '../lib/stats.mjs';

const lib = await importLibrary(path.resolve(import.meta.dirname, 'relnav_entry.ts'));
const VEHICLES = 10;
const SIMULATED_MS = 10 * 60 * 1000;
const ORIGIN = { lon: 5, lat: 43, elevation: 0 };

/** Per-tick script times in ms over one simulated run; `relnav` false runs the bare tick. */
async function simulate(relnav) {
  let now = 1_700_000_000_000;
  const link = new lib.FakeUdpLink();
  const projector = lib.createEnuProjector(ORIGIN);
  const ids = Array.from({ length: VEHICLES }, (_, i) => `rov-${i}`);
  const vehicles = ids.map((id) => ({ id, type: 'rov' }));
  // The runtimes' members the source reads; the rest of a runtime (simulator, recorder...) reaches the page.
  const runtimes = new Map();
  for (const [i, id] of ids.entries()) {
    const telemetrySource = new lib.TelemetrySource(id, { link, now: () => now });
    await telemetrySource.start('127.0.0.1', 30000 + i);
    runtimes.set(id, { telemetrySource, replayingTraceId: () => null });
  }
  const manager = { getVehicleIds: () => [...runtimes.keys()], getRuntime: (id) => runtimes.get(id), dispose() {} };
  const source = lib.fleetRelnavSource(manager, () => vehicles);
  const engine = new lib.RelativeNavigationEngine(source, () => projector, { now: () => now });
  // The store's own timer is taken so the fake clock drives its tick.
  let storeTick = () => {};
  const realInterval = globalThis.setInterval;
  globalThis.setInterval = (fn) => ((storeTick = fn), 0);
  const store = lib.createRelnavStore({ lire: () => engine.getRelativePositions(), periodeMs: 250, apresTick: () => {} });
  globalThis.setInterval = realInterval;
  let sink = 0;
  const bare = () => {
    for (const id of ids) {
      const runtime = manager.getRuntime(id);
      const r = runtime.telemetrySource.getRenderState(now);
      const l = runtime.telemetrySource.getLatestVehicleState();
      sink += (r ? r.lat : 0) + (l ? l.lon : 0);
    }
  };
  const times = [];
  let seq = 0;
  for (let t = 0; t < SIMULATED_MS; t += 100) {
    now += 100;
    seq++;
    for (const [i] of ids.entries()) {
      // Each vehicle on its own circle, some crossing others.
      const a = (t / 1000 / 120) * 2 * Math.PI + i;
      const g = projector.toGeodetic(Math.cos(a) * (50 + 10 * i), Math.sin(a) * (50 + 10 * i), 0);
      link.message(30000 + i, lib.pvlmSentence({ seq, lat: g.lat, lon: g.lon, depth: 20 + i, headingDeg: 0, pitchDeg: 0, rollDeg: 0, speedKn: 1 }), now);
    }
    if (t % 250 !== 0 && (t + 50) % 250 !== 0) continue;
    const start = performance.now();
    if (relnav) {
      engine.recompute(now);
      storeTick();
    } else bare();
    times.push(performance.now() - start);
  }
  store.detruire();
  engine.dispose();
  manager.dispose();
  if (sink === 42) console.log(sink);
  return times;
}

const runs = new Map();
async function timesOf(side, run) {
  const key = `${side} ${run}`;
  if (!runs.has(key)) runs.set(key, await simulate(side === 'relnav'));
  return runs.get(key);
}

await runBench({
  bench: 'relative navigation tick',
  runs: 7,
  figures: [
    {
      figure: 'median tick, 45 pairs',
      unit: 'ms',
      baseline: 'bare tick',
      warmup: 1,
      sides: [
        { name: 'engine step + store tick', run: async (run) => median(await timesOf('relnav', run)) },
        { name: 'bare tick', run: async (run) => median(await timesOf('bare', run)) },
      ],
    },
    {
      figure: 'p99 tick, 45 pairs',
      unit: 'ms',
      baseline: 'bare tick',
      warmup: 1,
      sides: [
        { name: 'engine step + store tick', run: async (run) => quantile(await timesOf('relnav', run), 0.99) },
        { name: 'bare tick', run: async (run) => quantile(await timesOf('bare', run), 0.99) },
      ],
    },
  ],
});
