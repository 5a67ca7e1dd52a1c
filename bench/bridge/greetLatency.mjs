// What both greet benches print: the batches' min / median / max and their p99.
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { reportSamples } from '../lib/bench.mjs';
import { quantile } from '../lib/stats.mjs';

export const greetProbe = readFileSync(join(import.meta.dirname, 'latency_probe.js'), 'utf8');
/** 2,000 calls, or COUNT; BENCH_RUNS=1 asks for a short look. */
export const greetCount = () => Number(process.env.COUNT ?? (process.env.BENCH_RUNS === '1' ? 200 : 2000));

export function reportGreet(where, samples) {
  reportSamples({ bench: `greet round trip, ${where}`, figures: [{ figure: `${samples.length * 10} calls, batches of 10`, samples: { greet: samples } }] });
  console.log(`greet round trip, ${where}: p99 ${quantile(samples, 0.99).toFixed(3)} ms`);
}
