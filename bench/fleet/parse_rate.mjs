// Parse rate of the telemetry chain (framing and checksum, the sentence parser, the merge and
// the vehicle state) on a mixed stream with 10 % junk, beside Debian's pynmea2 parsing the same
// lines with checksums checked, runs alternating in one process tree. Needs python3-nmea2.
// Run: node bench/fleet/parse_rate.mjs [lines] [runs]
import { spawnSync } from 'node:child_process';
import { mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { benchRuns } from '../lib/args.mjs';
import { runBench } from '../lib/bench.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-fleet-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
const LINES = Number(process.argv[2] ?? 200_000);
const RUNS = benchRuns(process.argv[3], 5);

// The bench's own framing, so the stream does not depend on the code it measures.
function framed(body) {
  let sum = 0;
  for (const ch of body) sum ^= ch.charCodeAt(0);
  return `$${body}*${sum.toString(16).toUpperCase().padStart(2, '0')}`;
}

function dm(value, degreeDigits) {
  const a = Math.abs(value);
  const d = Math.floor(a);
  return `${String(d).padStart(degreeDigits, '0')}${((a - d) * 60).toFixed(4).padStart(7, '0')}`;
}

// A vehicle on a slow circle; each step sends one of the six sentences, one line in ten is junk.
function stream(n) {
  const lines = [];
  for (let i = 0; i < n; i++) {
    const t = i / 10;
    const lat = 43.2 + 0.001 * Math.sin(t / 50);
    const lon = 5.3 + 0.001 * Math.cos(t / 50);
    const heading = ((t * 3) % 360).toFixed(2);
    const utc = `12${String(Math.floor(t / 60) % 60).padStart(2, '0')}${(t % 60).toFixed(2).padStart(5, '0')}`;
    const ns = lat >= 0 ? 'N' : 'S';
    const ew = lon >= 0 ? 'E' : 'W';
    const bodies = [
      `GPGGA,${utc},${dm(lat, 2)},${ns},${dm(lon, 3)},${ew},1,08,1.0,0.0,M,,M,,`,
      `GPRMC,${utc},A,${dm(lat, 2)},${ns},${dm(lon, 3)},${ew},1.50,${heading},191226,,`,
      `GPVTG,${heading},T,,M,1.500,N,2.778,K,A`,
      `HEHDT,${heading},T`,
      `SDDPT,${(40 + Math.sin(t)).toFixed(1)},0.0`,
      `PVLM,${i},,${lat.toFixed(6)},${lon.toFixed(6)},${(40 + Math.sin(t)).toFixed(2)},${heading},1.0,0.0,1.50`,
    ];
    let line = framed(bodies[i % bodies.length]);
    if (i % 10 === 9) {
      const junk = [
        () => line.slice(0, Math.floor(line.length / 2)),
        () => line.slice(0, -2) + '00',
        () => line + line,
        () => '\u0000\u0001\u00ff\ufffd' + line.slice(5),
        () => line.replace(',', ',,'),
      ];
      line = junk[Math.floor(i / 10) % junk.length]();
    }
    lines.push(line);
  }
  return lines;
}

function runOurs(fleet, lines) {
  const registry = fleet.createTelemetryRegistry();
  let acc = fleet.emptyAccumulator();
  let states = 0;
  const start = process.hrtime.bigint();
  for (let i = 0; i < lines.length; i++) {
    const result = registry.parse(lines[i]);
    if (result.kind !== 'ok') continue;
    acc = fleet.mergeTelemetryFields(acc, result.fields, i);
    if (fleet.buildVehicleState(acc, i, result.sentenceId, 'rov')) states++;
  }
  const seconds = Number(process.hrtime.bigint() - start) / 1e9;
  return { rate: lines.length / seconds, states };
}

const PYTHON = `
import sys, time, pynmea2
lines = open(sys.argv[1], encoding='utf-8').read().split('\\n')
ok = 0
start = time.perf_counter()
for line in lines:
    try:
        pynmea2.parse(line, check=True)
        ok += 1
    except Exception:
        pass
print(len(lines) / (time.perf_counter() - start), ok)
`;

function runPython(file) {
  const out = spawnSync('/usr/bin/python3', ['-c', PYTHON, file], { encoding: 'utf8' });
  if (out.status !== 0) throw new Error(`Running pynmea2 failed: ${out.stderr}`);
  const [rate, ok] = out.stdout.trim().split(' ').map(Number);
  return { rate, ok };
}

const k = (x) => `${(x / 1000).toFixed(0)}k`;

const fleet = await importLibrary(path.join(here, 'parse_entry.ts'));
const lines = stream(LINES);
const file = path.join(tmp, 'stream.nmea');
writeFileSync(file, lines.join('\n'));
runOurs(fleet, lines); // warm-up: the first pass also compiles
// Script time for the whole stream: ours in this process, pynmea2 timed inside its own.
const msFor = (rate) => (LINES / rate) * 1000;
const [result] = await runBench({
  bench: 'NMEA parse rate',
  runs: RUNS,
  figures: [{
    figure: `${LINES} lines (6 sentence kinds, 10 % junk)`,
    baseline: 'pynmea2.parse(check=True)',
    sides: [
      { name: `ours (parse + merge + state, Node ${process.versions.node})`, run: () => msFor(runOurs(fleet, lines).rate) },
      { name: 'pynmea2.parse(check=True)', run: () => msFor(runPython(file).rate) },
    ],
  }],
});
for (const [side, s] of Object.entries(result.sides)) console.log(`  ${side}: ${k(LINES / (s.median / 1000))} sentences/s at the median`);
console.log('  goal: ours at least 5x the rate of pynmea2, a ratio of 0.2x or less');
