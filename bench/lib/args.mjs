// What a bench reads from its command line and environment: --runs N (else BENCH_RUNS, else the
// bench's own count), --save (the table also goes to bench/results/<date>.md), and the rest.
import { parseArgs } from 'node:util';

export function readArgs(argv = process.argv.slice(2), env = process.env, { runs = 5 } = {}) {
  const { values, positionals } = parseArgs({
    args: argv,
    allowPositionals: true,
    options: { runs: { type: 'string' }, save: { type: 'boolean', default: false } },
  });
  const text = values.runs ?? env.BENCH_RUNS ?? String(runs);
  const count = Number(text);
  if (!Number.isInteger(count) || count < 1) throw new Error(`Reading the run count failed: "${text}" is not a whole number of at least 1`);
  return { runs: count, save: values.save || env.BENCH_SAVE === '1', rest: positionals };
}
