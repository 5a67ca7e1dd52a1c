import type { Dive } from '../dives';
import { trackVehicleLabel, type DiveVehicle } from '../labels';
import type { TraceSample } from '../recording/types';
import { altitudeText, gapRuns, isoTime, latitudeText, longitudeText } from './writing';

// One feature per track with samples, for a GIS; a single sample, or samples split by gaps
// into runs too short for a line, make a Point. Written as text so each coordinate keeps
// exactly its fixed decimals.

const position = (sample: TraceSample) => `[${longitudeText(sample)},${latitudeText(sample)},${altitudeText(sample)}]`;
const line = (run: readonly TraceSample[]) => `[${run.map(position).join(',')}]`;

function geometry(points: readonly TraceSample[]): string {
  const runs = gapRuns(points);
  if (runs.length === 0) return `{"type":"Point","coordinates":${position(points[0])}}`;
  if (runs.length === 1) return `{"type":"LineString","coordinates":${line(runs[0])}}`;
  return `{"type":"MultiLineString","coordinates":[${runs.map(line).join(',')}]}`;
}

export function buildDiveGeoJson(dive: Dive, vehicles: readonly DiveVehicle[]): string {
  const features: string[] = [];
  for (const trace of dive.traces) {
    const points = trace.points;
    if (points.length === 0) continue;
    const properties = JSON.stringify({
      dive: dive.nom,
      vehicle: trackVehicleLabel(trace, vehicles),
      start: isoTime(points[0].timestamp),
      end: isoTime(points[points.length - 1].timestamp),
      points: points.length,
    });
    features.push(`{"type":"Feature","properties":${properties},"geometry":${geometry(points)}}`);
  }
  return `{"type":"FeatureCollection","name":${JSON.stringify(dive.nom)},"features":[${features.join(',')}]}`;
}
