// A bench in one call: its sides (the code under test and its bare baseline), its measure and its
// runs; the sides alternate, and the report prints the table and the JSON lines.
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
 * Runs a bench: each side's `run(run)` answers the sample of one run (ms of script time or of a
 * whole process); `figure` names what is measured. Answers the figure's result.
 */
export async function runBench({ bench, figure, unit = 'ms', runs, baseline, sides, argv, env, out }) {
  const args = readArgs(argv, env, { runs });
  const samples = await alternate(sides, args.runs, (side, run) => side.run(run));
  const result = figureResult({ bench, figure, unit, baseline, samples });
  report([result], { save: args.save, out });
  return result;
}
