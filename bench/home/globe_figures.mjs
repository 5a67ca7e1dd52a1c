// What the two globe frame benches print: per run the median frame of each side, as one figure a
// phase (min / median / max of those medians, the ratio to the bare viewer), then the hover hit test.
import { alternate } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { reportSamples } from '../lib/bench.mjs';
import { spread } from '../lib/report.mjs';
import { median, quantile } from '../lib/stats.mjs';

/** The run count: the first argument, else 5 (BENCH_RUNS over both). */
export const globeRuns = () => benchRuns(process.argv[2], 5);

/** `runs` pairs of page outcomes ({ globe, bare }), the sides alternating. */
export async function runPairs(runs, once) {
  const samples = await alternate([{ name: 'globe' }, { name: 'bare' }], runs, (side) => once(side.name));
  return samples.globe.map((globe, i) => ({ globe, bare: samples.bare[i] }));
}

export function printFigures(title, runs) {
  console.log(title);
  reportSamples({
    bench: 'home globe against a bare viewer',
    figures: ['flight', 'drag'].map((phase) => ({
      figure: `${phase}: render + gl.finish a frame, median of a run`,
      baseline: 'bare viewer',
      samples: { 'home globe': runs.map((r) => median(r.globe[phase])), 'bare viewer': runs.map((r) => median(r.bare[phase])) },
    })),
  });
  for (const phase of ['flight', 'drag']) console.log(`  ${phase} frames globe/bare per run: ${runs.map((r) => `${r.globe[phase].length}/${r.bare[phase].length}`).join(' ')}`);
  const pick = runs.flatMap((r) => r.globe.hover.pick);
  const whole = runs.flatMap((r) => r.globe.hover.whole);
  console.log(`  hover hit test over ${runs[0].globe.pins} pins, ${pick.length} frames (min / median / max, p99, ms)`);
  console.log(`    projection and hit test: ${spread(pick, 3)}, p99 ${quantile(pick, 0.99).toFixed(3)}`);
  console.log(`    whole hover step (with the point under the pointer and the pin redrawn): ${spread(whole, 3)}, p99 ${quantile(whole, 0.99).toFixed(3)}`);
}
