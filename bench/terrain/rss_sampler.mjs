// Samples the largest resident set among the processes under `pid` whose command line holds
// `marker`, every 100 ms until stopped, and keeps the peak in `file` (bytes).
// Run: node bench/terrain/rss_sampler.mjs <pid> <marker> <file>
import { writeFileSync } from 'node:fs';
import { peakRss } from './ceiling_page.mjs';

const [pid, marker, file] = process.argv.slice(2);
let peak = 0;
setInterval(() => {
  const now = peakRss(Number(pid), marker);
  if (now <= peak) return;
  peak = now;
  writeFileSync(file, String(peak));
}, 100);
