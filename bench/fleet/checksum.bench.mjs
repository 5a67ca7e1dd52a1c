// Script time of framing checks: nmeaChecksum over a stream of GGA bodies, beside a bare XOR over
// the same bodies' bytes in the same process.
import path from 'node:path';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

const { nmeaChecksum } = await importLibrary(path.resolve(import.meta.dirname, '../../web/fleet/nmea/checksum.ts'));
const bodies = Array.from({ length: 100_000 }, (_, i) => `GPGGA,1200${i % 60},4307.${i % 10000},N,00554.${i % 997},E,1,08,0.9,${i % 40}.5,M,,M,,`);

let sink = 0;
const ours = () => {
  for (const body of bodies) sink ^= nmeaChecksum(body).charCodeAt(0);
};
const bare = () => {
  for (const body of bodies) {
    let sum = 0;
    for (const byte of Buffer.from(body, 'latin1')) sum ^= byte;
    sink ^= sum;
  }
};

await runBench({
  bench: 'nmea checksum',
  runs: 9,
  figures: [
    {
      figure: '100k GGA bodies',
      baseline: 'bare XOR',
      warmup: 2,
      sides: [
        { name: 'nmeaChecksum', run: () => scriptTime(ours) },
        { name: 'bare XOR', run: () => scriptTime(bare) },
      ],
    },
  ],
});
if (sink < 0) console.log(sink);
