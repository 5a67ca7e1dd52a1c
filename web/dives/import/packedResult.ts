// A six-hour log gives tens of thousands of samples; cloned as objects they would be rebuilt on the
// page's thread in one long task. They cross from the worker as one transferred array instead.
import type { TraceSample } from '../recording/types';
import type { NavigationLogResult } from './navigationLog';

const FIELDS = 8;

export interface PackedResult {
  samples: Float64Array;
  depthDefaulted: boolean;
  headingDerived: boolean;
  positionSourceUsed?: string;
  positionSourcesIgnored?: string[];
}

// Null pitch, roll and speed travel as NaN: no sample holds a NaN of its own.
const orNaN = (value: number | null) => (value === null ? NaN : value);
const orNull = (value: number) => (Number.isNaN(value) ? null : value);

export function packResult({ points, ...rest }: NavigationLogResult): PackedResult {
  const samples = new Float64Array(points.length * FIELDS);
  points.forEach((p, i) => {
    samples.set([p.timestamp, p.lat, p.lon, p.depth, p.headingDeg, orNaN(p.pitchDeg), orNaN(p.rollDeg), orNaN(p.speedKn)], i * FIELDS);
  });
  return { samples, ...rest };
}

export function unpackResult({ samples, ...rest }: PackedResult): NavigationLogResult {
  const points: TraceSample[] = new Array(samples.length / FIELDS);
  for (let i = 0, o = 0; i < points.length; i++, o += FIELDS) {
    points[i] = {
      timestamp: samples[o],
      lat: samples[o + 1],
      lon: samples[o + 2],
      depth: samples[o + 3],
      headingDeg: samples[o + 4],
      pitchDeg: orNull(samples[o + 5]),
      rollDeg: orNull(samples[o + 6]),
      speedKn: orNull(samples[o + 7]),
    };
  }
  return { points, ...rest };
}
