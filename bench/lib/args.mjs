// What a bench reads from its command line and environment: --runs N (else BENCH_RUNS, else the
// bench's own count), --save (the table also goes to bench/results/<date>.md), and the rest.
import { parseArgs } from 'node:util';

function wholeCount(text) {
  const count = Number(text);
  if (!Number.isInteger(count) || count < 1) throw new Error(`Reading the run count failed: "${text}" is not a whole number of at least 1`);
  return count;
}

export function readArgs(argv = process.argv.slice(2), env = process.env, { runs = 5 } = {}) {
  const { values, positionals } = parseArgs({
    args: argv,
    allowPositionals: true,
    options: { runs: { type: 'string' }, save: { type: 'boolean', default: false } },
  });
  const count = wholeCount(values.runs ?? env.BENCH_RUNS ?? String(runs));
  return { runs: count, save: values.save || env.BENCH_SAVE === '1', rest: positionals };
}

/**
 * The run count of a runner that reads its own (a positional or a variable of its own): BENCH_RUNS
 * when set, so one setting shortens every bench, else `own`, else `fallback`.
 */
export function benchRuns(own, fallback, env = process.env) {
  return wholeCount(env.BENCH_RUNS ?? (own === undefined || own === '' ? String(fallback) : String(own)));
}
