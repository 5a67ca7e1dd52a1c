// Figures of the terrain look and measurements in Node, each beside its baseline in the same run,
// alternating: autoColorRange on 16 M cells against a plain min/max loop; on a 4000 x 4000 terrain,
// measureSurfaceArea (a 50-vertex polygon over 80 % of it) against the per-cell test, and a
// 2,000-step profile against 2,001 bare sampleTerrainHeight calls.
// Run: node bench/terrain_look/measure_and_range.mjs [runs]
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { alternate } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { summary } from '../lib/stats.mjs';

announceBaseline('a plain min/max loop, the per-cell area test and bare sampleTerrainHeight calls');

const here = path.dirname(fileURLToPath(import.meta.url));
const look = await importLibrary(path.join(here, 'measure_entry.ts'));
const runs = benchRuns(process.argv[2], 7);

// A rolling seabed with 1 % of its nodes missing, 1 m cells, rows going north.
function terrain(n) {
  const elevations = new Float32Array(n * n);
  for (let r = 0; r < n; r++) {
    for (let c = 0; c < n; c++) {
      elevations[r * n + c] = (c * 31 + r * 17) % 101 === 0 ? NaN : -1500 + 300 * Math.sin(c / 90) * Math.cos(r / 130) + 0.05 * c;
    }
  }
  return { width: n, height: n, elevations, geodeticElevations: elevations, originX: 0, originZ: 0, stepColX: 1, stepColZ: 0, stepRowX: 0, stepRowZ: -1 };
}

function seconds(fn) {
  const start = process.hrtime.bigint();
  const value = fn();
  return { s: Number(process.hrtime.bigint() - start) / 1e9, value };
}

// Runs the cases `runs` times, the order turning every run; reports them as one figure, the last
// case its baseline, and answers each case's median and last result.
async function alternateCases(figure, cases) {
  const values = {};
  const samples = await alternate(cases.map(([name, fn]) => ({ name, fn })), runs, (side) => {
    const { s, value } = seconds(side.fn);
    values[side.name] = value;
    return s * 1000;
  });
  reportSamples({ bench: 'terrain look and measurements', figures: [{ figure, baseline: cases.at(-1)[0], samples }] });
  return cases.map(([name]) => ({ median: summary(samples[name]).median, value: values[name] }));
}

console.log(`node ${process.version}; ${runs} runs each, alternating`);

{
  const grid = terrain(4000); // 16 M cells
  let lo = Infinity, hi = -Infinity;
  for (const v of grid.elevations) if (v === v) { lo = Math.min(lo, v); hi = Math.max(hi, v); }
  console.log('\n== colour range of 16 M cells');
  const [range, plain] = await alternateCases('colour range of 16 M cells', [
    ['autoColorRange', () => look.autoColorRange(grid, lo, hi)],
    ['plain min/max loop (baseline)', () => {
      const e = grid.elevations;
      let a = Infinity, b = -Infinity;
      for (let i = 0; i < e.length; i++) { const v = e[i]; if (v === v) { if (v < a) a = v; if (v > b) b = v; } }
      return { min: a, max: b };
    }],
  ]);
  console.log(`ratio ${(range.median / plain.median).toFixed(2)}x (goal: within 3x)`);

  // a 50-vertex star-ish polygon covering about 80 % of the 4000 m square
  const polygon = Array.from({ length: 50 }, (_, i) => {
    const a = (i / 50) * 2 * Math.PI;
    const radius = 2150 * (i % 2 ? 1 : 0.93);
    return { localX: 2000 + Math.max(-1999, Math.min(1999, radius * Math.cos(a))), localZ: -2000 + Math.max(-1999, Math.min(1999, radius * Math.sin(a))) };
  });
  console.log('\n== surface area, 50 vertices over a 4000 x 4000 terrain');
  const [fast, cells] = await alternateCases('surface area, 50 vertices over 4000 x 4000', [
    ['measureSurfaceArea', () => look.measureSurfaceArea(polygon, grid)],
    ['per-cell even-odd test (baseline)', () => look.perCellSurfaceArea(polygon, grid)],
  ]);
  let twice = 0;
  for (let i = 0; i < 50; i++) { const p = polygon[i], q = polygon[(i + 1) % 50]; twice += p.localX * q.localZ - q.localX * p.localZ; }
  console.log(`polygon covers ${((Math.abs(twice) / 2 / 16e6) * 100).toFixed(0)} %; same result: ${Math.abs(fast.value - cells.value) < 1e-6 * cells.value} (${fast.value.toFixed(1)} m² vs ${cells.value.toFixed(1)} m²); goal under 300 ms`);

  const a = { lat: 0, lon: 0, localX: 20, localZ: -30, elevation: look.sampleTerrainHeight(grid, 20, -30) };
  const b = { lat: 0, lon: 0, localX: 3900, localZ: -3500, elevation: look.sampleTerrainHeight(grid, 3900, -3500) };
  console.log('\n== a 2,000-step profile (repeated 50 times per run)');
  const [profile, bare] = await alternateCases('a 2,000-step profile, 50 times', [
    ['measureProfile x 50', () => { let r; for (let k = 0; k < 50; k++) r = look.measureProfile(a, b, grid, 1, look.FLAT_FRAME); return r.samples.length; }],
    ['2,001 sampleTerrainHeight calls x 50 (baseline)', () => {
      let sum = 0;
      for (let k = 0; k < 50; k++) {
        for (let i = 0; i <= 2000; i++) {
          const t = i / 2000;
          sum += look.sampleTerrainHeight(grid, a.localX + (b.localX - a.localX) * t, a.localZ + (b.localZ - a.localZ) * t) ?? 0;
        }
      }
      return sum;
    }],
  ]);
  console.log(`samples per profile ${profile.value}; ratio ${(profile.median / bare.median).toFixed(2)}x (goal: within 2x)`);
}
