import type { Trace } from '../recording/types';
import { isoTime } from './writing';

// One track as a file of its own. Member order is part of the format.

export interface RovTracePoint {
  timestamp: string;
  latitude: number;
  longitude: number;
  depthMeters: number;
  headingDeg: number | null;
  pitchDeg: number | null;
  rollDeg: number | null;
  speedKn: number | null;
}

export interface RovTraceExport {
  format: 'ROVTrace';
  schemaVersion: 1;
  project: string;
  traceName: string;
  coordinateReferenceSystem: 'EPSG:4326';
  exportedAt: string;
  pointCount: number;
  points: RovTracePoint[];
}

export function buildRovTraceExport(trace: Trace, projectName: string, now: string = new Date().toISOString()): RovTraceExport {
  return {
    format: 'ROVTrace',
    schemaVersion: 1,
    project: projectName,
    traceName: trace.name,
    coordinateReferenceSystem: 'EPSG:4326',
    exportedAt: now,
    pointCount: trace.points.length,
    // Every member written, absent ones as null, so each point has the same shape.
    points: trace.points.map((sample) => ({
      timestamp: isoTime(sample.timestamp),
      latitude: sample.lat,
      longitude: sample.lon,
      depthMeters: sample.depth,
      headingDeg: sample.headingDeg ?? null,
      pitchDeg: sample.pitchDeg ?? null,
      rollDeg: sample.rollDeg ?? null,
      speedKn: sample.speedKn ?? null,
    })),
  };
}

export function serializeRovTraceExport(file: RovTraceExport): string {
  return JSON.stringify(file, null, 2);
}
