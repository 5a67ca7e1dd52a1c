import type { Trace, TraceSample } from '../recording/types';

// Tracks for tests: a sample a second from `startMs`, heading north-east.

export function samples(startMs: number, count: number, from: Partial<TraceSample> = {}): TraceSample[] {
  return Array.from({ length: count }, (_, i) => ({
    timestamp: startMs + i * 1000,
    // Rounded as a receiver writes them, so texts of them read as typed.
    lat: Number((43.1 + i * 0.0001).toFixed(7)),
    lon: Number((5.9 + i * 0.0001).toFixed(7)),
    depth: 40 + i,
    headingDeg: 45,
    pitchDeg: null,
    rollDeg: null,
    speedKn: 0.5,
    ...from,
  }));
}

export function makeTrace(fields: Partial<Trace> & Pick<Trace, 'id'>): Trace {
  return {
    projectId: 'p1',
    vehicleId: 'rov',
    name: 'Dive 03',
    points: [],
    videoPath: null,
    videoOffsetMs: null,
    videoSourceKind: null,
    createdAt: '2026-03-05T14:00:00.000Z',
    ...fields,
  };
}
