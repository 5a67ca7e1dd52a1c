// MB/s of payload through the page's side of the byte-array bridge: the bridge's own
// toByteArray/fromByteArray and the JSON text of the array, beside a plain Uint8Array.slice of
// the same bytes. Run: node bench/page/byte_codec.mjs
import { fileURLToPath } from 'node:url';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench } from '../lib/bench.mjs';
import { median } from '../lib/stats.mjs';

const bytesSource = fileURLToPath(new URL('../../web/shell/bridge/bytes.ts', import.meta.url));


// Compressed media is close to uniformly random bytes.
function payload(size) {
  const bytes = new Uint8Array(size);
  let state = 42;
  for (let i = 0; i < size; i++) {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    bytes[i] = state >>> 24;
  }
  return bytes;
}

// Median ms per call over at least `minSeconds` of calls: one run of a side.
function measure(fn, minSeconds = 0.1) {
  const times = [];
  const end = performance.now() + minSeconds * 1000;
  let sink = 0;
  while (performance.now() < end || times.length < 5) {
    const start = performance.now();
    const result = fn();
    times.push(performance.now() - start);
    sink ^= typeof result === 'string' ? result.length : (result?.length ?? 0);
  }
  if (sink === -1) console.log('');
  return median(times);
}

// The page's own module, built as the page's build makes it.
const { toByteArray, fromByteArray } = await importLibrary(bytesSource);

console.log(`node ${process.version}; median ms per call in each run, MB/s of payload (1 MB = 10^6 bytes) below`);
const sizes = [64 * 1024, 5 * 1024 * 1024];
const results = await runBench({
  bench: 'byte codec of the page',
  runs: 5,
  figures: sizes.map((size) => {
    const bytes = payload(size);
    const numbers = toByteArray(bytes);
    const text = JSON.stringify(numbers);
    const parsed = JSON.parse(text);
    const cases = [
      ['Uint8Array.slice (baseline)', () => bytes.slice()],
      ['toByteArray', () => toByteArray(bytes)],
      ['JSON.stringify of the array', () => JSON.stringify(numbers)],
      ['encode: toByteArray + JSON.stringify', () => JSON.stringify(toByteArray(bytes))],
      ['JSON.parse of the array text', () => JSON.parse(text)],
      ['fromByteArray', () => fromByteArray(parsed)],
      ['decode: JSON.parse + fromByteArray', () => fromByteArray(JSON.parse(text))],
    ];
    return {
      figure: `${size} bytes (${text.length} characters of JSON)`,
      baseline: 'Uint8Array.slice (baseline)',
      warmup: 1,
      sides: cases.map(([name, fn]) => ({ name, run: () => measure(fn) })),
    };
  }),
});
for (const [i, result] of results.entries()) {
  for (const [name, s] of Object.entries(result.sides)) console.log(`  ${sizes[i]} bytes, ${name.padEnd(40)} ${(sizes[i] / (s.median / 1000) / 1e6).toFixed(1).padStart(9)} MB/s`);
}
