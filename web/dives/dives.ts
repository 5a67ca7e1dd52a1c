import type { Trace } from './recording/types';

// The tracks of every vehicle recorded together under one name make one dive.

export interface Dive {
  /** Its first track's id. */
  id: string;
  /** Its first track's trimmed name. */
  nom: string;
  debutMs: number;
  finMs: number;
  /** By start, then `createdAt` as text, then id. */
  traces: Trace[];
  /** The distinct vehicles of its tracks in track order, null included. */
  vehicleIds: (string | null)[];
  /** The first track with a video, if any. */
  traceVideo: Trace | null;
}

export const diveGapMs = 60000;

function createdMs(trace: Trace): number {
  const ms = Date.parse(trace.createdAt);
  return Number.isFinite(ms) ? ms : 0;
}

export function traceStartMs(trace: Trace): number {
  return trace.points.length > 0 ? trace.points[0].timestamp : createdMs(trace);
}

export function traceEndMs(trace: Trace): number {
  return trace.points.length > 0 ? trace.points[trace.points.length - 1].timestamp : createdMs(trace);
}

// Plain code-unit order: ids and ISO times compare as stored, whatever the locale.
const byText = (a: string, b: string) => (a < b ? -1 : a > b ? 1 : 0);

function trackOrder(a: Trace, b: Trace): number {
  return traceStartMs(a) - traceStartMs(b) || byText(a.createdAt, b.createdAt) || byText(a.id, b.id);
}

function buildDive(traces: Trace[]): Dive {
  const vehicleIds: (string | null)[] = [];
  for (const trace of traces) if (!vehicleIds.includes(trace.vehicleId)) vehicleIds.push(trace.vehicleId);
  return {
    id: traces[0].id,
    nom: traces[0].name.trim(),
    debutMs: Math.min(...traces.map(traceStartMs)),
    finMs: Math.max(...traces.map(traceEndMs)),
    traces,
    vehicleIds,
    traceVideo: traces.find((trace) => (trace.videoPath ?? '') !== '') ?? null,
  };
}

/** Dives newest first. A track without samples is a dive of its own; the others join a dive of the
 * same trimmed name (case counts) unless they start more than `gapMs` after its latest end. */
export function groupTracesIntoDives(traces: readonly Trace[], gapMs = diveGapMs): Dive[] {
  const dives: Dive[] = [];
  const byName = new Map<string, Trace[]>();
  for (const trace of traces) {
    if (trace.points.length === 0) {
      dives.push(buildDive([trace]));
      continue;
    }
    const name = trace.name.trim();
    const named = byName.get(name);
    if (named) named.push(trace);
    else byName.set(name, [trace]);
  }
  for (const named of byName.values()) {
    named.sort(trackOrder);
    let current: Trace[] = [];
    let latestEnd = -Infinity;
    for (const trace of named) {
      if (current.length > 0 && traceStartMs(trace) > latestEnd + gapMs) {
        dives.push(buildDive(current));
        current = [];
        latestEnd = -Infinity;
      }
      current.push(trace);
      latestEnd = Math.max(latestEnd, traceEndMs(trace));
    }
    dives.push(buildDive(current));
  }
  return dives.sort((a, b) => b.debutMs - a.debutMs || byText(a.id, b.id));
}

export function findDiveOfTrace(dives: readonly Dive[], traceId: string): Dive | null {
  return dives.find((dive) => dive.traces.some((trace) => trace.id === traceId)) ?? null;
}
