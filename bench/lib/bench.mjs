// A bench in one call: its figures, each with its sides (the code under test and its bare
// baseline) and what it measures; the sides alternate over the runs and one report prints them.
import { performance } from 'node:perf_hooks';
import { alternate } from './alternate.mjs';
import { readArgs } from './args.mjs';
import { figureResult, report } from './report.mjs';

/** Script time of `work()` in this process, in ms. */
export async function scriptTime(work) {
  const start = performance.now();
  await work();
  return performance.now() - start;
}

/**
 * Measures one figure: each side's `run(run)` answers one sample (ms of script time or of a whole
 * process). `warmup` rounds run first, alternating too, and are not kept.
 */
export async function measureFigure({ bench, figure, unit = 'ms', baseline, sides, runs, warmup = 0 }) {
  if (warmup > 0) await alternate(sides, warmup, (side, run) => side.run(-1 - run));
  const samples = await alternate(sides, runs, (side, run) => side.run(run));
  return figureResult({ bench, figure, unit, baseline, samples });
}

/**
 * Reports figures whose samples were taken elsewhere (a desktop page alternating its own sides
 * with sideOrder): each entry names its figure, its baseline and its samples by side.
 */
export function reportSamples({ bench, figures, argv = process.argv.slice(2), env = process.env, out }) {
  const save = argv.includes('--save') || env.BENCH_SAVE === '1';
  const results = figures.map(({ figure, unit = 'ms', baseline, samples }) => figureResult({ bench, figure, unit, baseline, samples }));
  report(results, { save, out });
  return results;
}

/** The line a bench opens with: what its figures are set against, before any other output. */
export function baselineLine(baselines) {
  const names = [...new Set(baselines.filter((name) => name !== undefined))];
  return `baseline: ${names.length > 0 ? names.join('; ') : 'none (figures stand alone)'}`;
}

/** Prints the opening line for a bench whose sides are measured elsewhere (reportSamples). */
export function announceBaseline(text, out = console.log) {
  out(`baseline: ${text}`);
}

/**
 * Runs a bench's figures with the run count of its arguments (--runs, BENCH_RUNS, else `runs`)
 * and reports them. `figures` is a list, or a function of the arguments answering one.
 */
export async function runBench({ bench, runs = 5, figures, argv, env, out }) {
  const args = readArgs(argv, env, { runs });
  const list = typeof figures === 'function' ? await figures(args) : figures;
  (out ?? console.log)(baselineLine(list.map((figure) => figure.baseline)));
  const results = [];
  for (const figure of list) results.push(await measureFigure({ bench, runs: args.runs, ...figure }));
  report(results, { save: args.save, out });
  return results;
}
