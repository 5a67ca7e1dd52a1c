// Surrounding-seabed figures in Node, side by side in one run, alternating:
// on a 1000 x 1000 GEBCO grid with 200 x 200 nodes on the survey (40,000
// residual nodes) and a 50 km edge blend, the fuse and buildContextSurface
// against placing the nodes alone and against brute-force inverse-distance
// weighting on 2,000 of the blended nodes, scaled up; then a panel load from
// the cache, its five user-timing measures beside the same steps run bare.
// Run: node bench/terrain_context/blend_figures.mjs [runs]
import { mkdtempSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { JSDOM } from 'jsdom';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { alternate } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples, runBench } from '../lib/bench.mjs';

announceBaseline('placing the survey nodes alone, brute-force inverse-distance weighting, and the panel\'s steps run bare');

const here = path.dirname(fileURLToPath(import.meta.url));
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-context-bench-'));
const data = path.join(tmp, 'data');
process.env.VELMORA_BENCH_DATA = data;
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
const bridge = path.join(here, 'nodeBridge.ts');
// The data layer's index reaches page modules that read the document when loaded.
const { window } = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
Object.assign(globalThis, { window, document: window.document, localStorage: window.localStorage, matchMedia: () => ({ matches: false, addEventListener() {} }) });
const c = await importLibrary(path.join(here, 'context_entry.ts'), {
  plugins: [
    {
      name: 'node-bridge',
      enforce: 'pre',
      resolveId(source, importer) {
        if (importer && importer !== bridge && /\/shell\/bridge$/.test(source)) return bridge;
        return null;
      },
    },
  ],
  external: [/^node:/],
});
const runs = benchRuns(process.argv[2], 5);

// 15 arc-second cells; the survey spans 200 x 200 of them at four samples a cell.
const CELL = 1 / 240;
const lon0 = 4, lat0 = 42;
const survey = c.tileSurvey(
  c.surveyGrid({
    lonMin: lon0 + 400 * CELL,
    latMin: lat0 + 400 * CELL,
    width: 797,
    height: 797,
    step: CELL / 4,
    elevation: (lon, lat) => -1500 + 60 * Math.sin(lon * 40) * Math.cos(lat * 30) + 200 * (lon - lon0),
  }),
);
const grid = c.gebcoGridOf(lon0 + CELL / 2, lat0 + CELL / 2, 1000, 1000, CELL, (lon, lat) => -1550 + 180 * (lon - lon0) - 90 * Math.sin(lat * 7));
const footprint = { lonMin: survey.lonRange.min, lonMax: survey.lonRange.max, latMin: survey.latRange.min, latMax: survey.latRange.max };
const buffer = 50_000;

// The blended nodes and the residual nodes, as the fuse sees them.
const placer = c.gebcoPlacer(grid, survey.projector);
const box = c.sceneBoxOf({ min: footprint.lonMin, max: footprint.lonMax }, { min: footprint.latMin, max: footprint.latMax }, survey.projector);
const at = new Float64Array(3);
const residual = [];
const blended = [];
for (let r = 0; r < 1000; r++) {
  for (let col = 0; col < 1000; col++) {
    placer.place(col, r, 0, at, 0);
    const lon = grid.bounds.lonMin + col * CELL, lat = grid.bounds.latMin + r * CELL;
    const inside = lon >= footprint.lonMin && lon <= footprint.lonMax && lat >= footprint.latMin && lat <= footprint.latMax;
    if (inside) {
      const h = c.sampleTerrainHeight(survey.mesh.heightGrid, at[0], at[2]);
      if (h !== null) residual.push([at[0], at[2], h - at[1] - grid.elevations[r * 1000 + col]]);
    }
    const t = c.distanceToBox(box, at[0], at[2]);
    if (t <= buffer && !(inside && c.isOverSurveyAt(survey.mesh, at[0], at[2]))) blended.push([at[0], at[2]]);
  }
}
console.log(`grid 1000 x 1000, ${residual.length} residual nodes, ${blended.length} blended nodes, edge blend 50 km`);

const placeAll = () => {
  const out = new Float64Array(3);
  let s = 0;
  for (let r = 0; r < 1000; r++) for (let col = 0; col < 1000; col++) {
    placer.place(col, r, 0, out, 0);
    s += out[0];
  }
  return s;
};
const rx = Float64Array.from(residual, (n) => n[0]);
const rz = Float64Array.from(residual, (n) => n[1]);
const rr = Float64Array.from(residual, (n) => n[2]);
const SAMPLE = 2000;
const bruteSample = () => {
  let s = 0;
  for (let k = 0; k < SAMPLE; k++) {
    const [x, z] = blended[Math.floor((k * blended.length) / SAMPLE)];
    let ws = 0, wr = 0;
    for (let j = 0; j < rx.length; j++) {
      const dx = x - rx[j], dz = z - rz[j];
      const w = 1 / (dx * dx + dz * dz + 1e-6);
      ws += w;
      wr += w * rr[j];
    }
    s += wr / ws;
  }
  return s;
};

const time = (run) => {
  const start = performance.now();
  run();
  return performance.now() - start;
};
const cases = {
  'place the nodes alone': () => placeAll(),
  fuseGebcoWithSurvey: () => c.fuseGebcoWithSurvey(grid, footprint, survey.mesh, survey.projector, { bufferMeters: buffer }),
  buildContextSurface: () => c.buildContextSurface(grid, footprint, survey.mesh, survey.projector, 50),
  [`brute force on ${SAMPLE} nodes, scaled to ${blended.length}`]: () => bruteSample(),
};
await runBench({
  bench: 'surrounding seabed',
  runs,
  argv: [],
  figures: [{
    figure: '1000 x 1000 GEBCO grid, 40,000 residual nodes, 50 km blend',
    baseline: 'place the nodes alone',
    sides: Object.entries(cases).map(([name, run]) => ({ name, run: () => (name.startsWith('brute') ? (time(run) * blended.length) / SAMPLE : time(run)) })),
  }],
});

// A panel load from the cache, against the same steps bare.
await c.saveGebcoContextCache('bench', grid, 50);
const scene = {
  setGebcoReferenceLayer() {},
  setGebcoContextMesh(mesh, range) {
    (this.layer ??= new c.GebcoContextLayer(range)).setMesh(mesh);
  },
  setGebcoColorMode() {},
  setGebcoOpacity() {},
  setGebcoContextVisible() {},
};
const inputs = {
  sceneManager: scene,
  projectId: 'bench',
  primaryLayerId: 'survey',
  primaryMetadata: { lonRange: survey.lonRange, latRange: survey.latRange },
  primaryMesh: survey.mesh,
  projector: survey.projector,
  visible: true,
};
const names = Object.values(c.CONTEXT_MEASURES).filter((n) => !n.endsWith('telechargement'));
const panel = Object.fromEntries(names.map((n) => [n, []]));
const bare = Object.fromEntries(names.map((n) => [n, []]));
const loads = {
  async panel() {
    performance.clearMeasures();
    const controller = new c.GebcoContextController({ ...c.defaultServices(() => Promise.reject(new Error('no download'))), paintedFrame: async () => {} });
    // Complete inputs start the cache-only load by themselves.
    const ready = new Promise((resolve) => controller.subscribe(() => controller.state.status === 'ready' && resolve()));
    controller.setInputs(inputs);
    await ready;
    for (const m of performance.getEntriesByType('measure')) if (m.name in panel) panel[m.name].push(m.duration);
  },
  async bare() {
    let start = performance.now();
    const cached = await c.loadGebcoContextCache('bench');
    bare[names[0]].push(performance.now() - start);
    start = performance.now();
    const fused = c.fuseGebcoWithSurvey(cached.grid, footprint, survey.mesh, survey.projector, { bufferMeters: 2000 });
    bare[names[1]].push(performance.now() - start);
    start = performance.now();
    const mesh = c.buildGebcoContextMesh({ ...cached.grid, elevations: fused }, survey.projector, footprint, 0, survey.mesh);
    bare[names[2]].push(performance.now() - start);
    start = performance.now();
    scene.setGebcoContextMesh(mesh, cached.grid.elevationRange);
    bare[names[3]].push(performance.now() - start);
  },
};
await alternate([{ name: 'panel' }, { name: 'bare' }], runs, (side) => loads[side.name]());
console.log('\npanel load from the cache (default 2 km edge blend)');
reportSamples({
  bench: 'surrounding seabed, panel load',
  argv: [],
  figures: names.filter((n) => panel[n].length === bare[n].length).map((n) => ({ figure: n, baseline: 'bare steps', samples: { panel: panel[n], 'bare steps': bare[n] } })),
});
