// Script time of one dive export (three vehicles, six hours at one sample a second: 64,800
// samples) in Node, per format, beside a bare baseline doing the same writing in the same
// process: for CSV and KML one loop writing the same numbers with toFixed and joining them, for
// GeoJSON one JSON.stringify of the same coordinates. Sides alternate; min/median/max per side.
// Run: node bench/dives/dive_export.bench.mjs [--runs N]
import path from 'node:path';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

const here = import.meta.dirname;
const SAMPLES_PER_TRACK = 6 * 3600;

// Each vehicle wanders on its own slow circle, with a gap of a few seconds every half hour.
function makeTraces() {
  const start = Date.UTC(2026, 2, 5, 8, 0, 0);
  return ['rov', 'vessel', 'auv'].map((vehicleId, v) => ({
    id: `track-${vehicleId}`,
    projectId: 'p',
    vehicleId,
    name: 'Dive 03, north & east',
    videoPath: null,
    videoOffsetMs: null,
    videoSourceKind: null,
    createdAt: new Date(start).toISOString(),
    points: Array.from({ length: SAMPLES_PER_TRACK }, (_, i) => {
      const t = i / 600;
      const sample = {
        timestamp: start + i * 1000 + v * 150,
        lat: 43.1 + 0.01 * Math.sin(t + v) + i * 1e-7,
        lon: 5.9 + 0.01 * Math.cos(t + v) - i * 1e-7,
        depth: v === 1 ? 0 : 40 + 20 * Math.sin(t * 3) + v,
        headingDeg: (i * 0.37) % 360,
        pitchDeg: v === 1 ? null : Math.sin(t) * 4,
        rollDeg: v === 1 ? null : Math.cos(t) * 3,
        speedKn: 0.4 + 0.3 * Math.sin(t * 7),
      };
      if (i > 0 && i % 1800 === 0) sample.gapBefore = true;
      return sample;
    }),
  }));
}

const VEHICLES = [
  { id: 'rov', nom: 'ROV Falcon', couleur: '#0af' },
  { id: 'vessel', nom: 'Survey vessel', couleur: '#3fb950' },
  { id: 'auv', nom: 'AUV Petrel', couleur: '#a855f7' },
];

const baselines = {
  csv(dive) {
    const lines = ['dive,vehicle,time_utc,latitude,longitude,depth_m,heading_deg,pitch_deg,roll_deg,speed_kn,gap_before'];
    for (const trace of dive.traces) {
      for (const p of trace.points) {
        lines.push(
          [
            dive.nom,
            trace.vehicleId,
            new Date(p.timestamp).toISOString(),
            p.lat.toFixed(7),
            p.lon.toFixed(7),
            p.depth.toFixed(2),
            p.headingDeg.toFixed(2),
            p.pitchDeg === null ? '' : p.pitchDeg.toFixed(2),
            p.rollDeg === null ? '' : p.rollDeg.toFixed(2),
            p.speedKn === null ? '' : p.speedKn.toFixed(2),
            p.gapBefore ? '1' : '0',
          ].join(','),
        );
      }
    }
    return lines.join('\r\n') + '\r\n';
  },
  geojson(dive, coordinates) {
    return JSON.stringify(coordinates);
  },
  kml(dive) {
    const lines = [];
    for (const trace of dive.traces) {
      lines.push(trace.points.map((p) => `${p.lon.toFixed(7)},${p.lat.toFixed(7)},${(-p.depth).toFixed(2)}`).join(' '));
    }
    return lines.join('\r\n') + '\r\n';
  },
};

const dives = await importLibrary(path.join(here, 'export_entry.ts'));
const [dive] = dives.groupTracesIntoDives(makeTraces());
const samples = dive.traces.reduce((sum, trace) => sum + trace.points.length, 0);
// The baseline's coordinates, rounded as the file writes them, made before the clock starts.
const round = (value, decimals) => Number(value.toFixed(decimals));
const coordinates = dive.traces.map((trace) => trace.points.map((p) => [round(p.lon, 7), round(p.lat, 7), round(-p.depth, 2)]));

console.log(`dive export: ${dive.traces.length} tracks, ${samples} samples, Node ${process.version}; goal: within 2x of the baseline`);
const sizes = {};
const side = (name, format, write) => ({
  name,
  run: () =>
    scriptTime(() => {
      sizes[`${format} ${name}`] = write().length;
    }),
});
await runBench({
  bench: 'dive export',
  runs: 15,
  figures: ['csv', 'geojson', 'kml'].map((format) => ({
    figure: `${format} export`,
    baseline: 'baseline',
    warmup: 2,
    sides: [side('ours', format, () => dives.buildDiveExport(format, dive, VEHICLES)), side('baseline', format, () => baselines[format](dive, coordinates))],
  })),
});
console.log(`bytes: ${Object.entries(sizes).map(([k, v]) => `${k} ${v}`).join(', ')}`);
