import type { Dive } from '../dives';
import { trackVehicleLabel, type DiveVehicle } from '../labels';
import type { TraceSample } from '../recording/types';
import { gapRuns, isoTime, roundedNumber } from './writing';

// One feature per track with samples, for a GIS; a single sample, or samples split by gaps
// into runs too short for a line, make a Point.

type Position = [number, number, number];

const position = (sample: TraceSample): Position => [
  roundedNumber(sample.lon, 7),
  roundedNumber(sample.lat, 7),
  roundedNumber(-sample.depth, 2),
];

function geometry(points: readonly TraceSample[]) {
  const runs = gapRuns(points);
  if (runs.length === 0) return { type: 'Point', coordinates: position(points[0]) };
  if (runs.length === 1) return { type: 'LineString', coordinates: runs[0].map(position) };
  return { type: 'MultiLineString', coordinates: runs.map((run) => run.map(position)) };
}

export function buildDiveGeoJson(dive: Dive, vehicles: readonly DiveVehicle[]): string {
  const features: object[] = [];
  for (const trace of dive.traces) {
    const points = trace.points;
    if (points.length === 0) continue;
    features.push({
      type: 'Feature',
      properties: {
        dive: dive.nom,
        vehicle: trackVehicleLabel(trace, vehicles),
        start: isoTime(points[0].timestamp),
        end: isoTime(points[points.length - 1].timestamp),
        points: points.length,
      },
      geometry: geometry(points),
    });
  }
  return JSON.stringify({ type: 'FeatureCollection', name: dive.nom, features });
}
