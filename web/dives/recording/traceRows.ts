import type { Row } from '../../data';
import type { Trace, TraceSample, VideoSourceKind } from './types';

export interface TraceRow {
  id: string;
  project_id: string;
  vehicle_id: string | null;
  name: string;
  points: string;
  video_path: string | null;
  video_offset_ms: number | null;
  video_source_kind: string | null;
  created_at: string;
}

export const SOURCE_KINDS: readonly string[] = ['rtsp', 'avfoundation'] satisfies VideoSourceKind[];

/** The samples of a `points` text, or null when it is not a JSON list. */
export function parseSamples(text: string): TraceSample[] | null {
  try {
    const parsed: unknown = JSON.parse(text);
    return Array.isArray(parsed) ? (parsed as TraceSample[]) : null;
  } catch {
    return null;
  }
}

// One unreadable row must not hide the project's other tracks.
export function rowToTrace(row: TraceRow): Trace {
  let points = parseSamples(row.points);
  if (points === null) {
    console.warn(`The track "${row.name}" (${row.id}) has unreadable samples; it is listed without them.`);
    points = [];
  }
  const kind = row.video_source_kind;
  return {
    id: row.id,
    projectId: row.project_id,
    vehicleId: row.vehicle_id ?? null,
    name: row.name,
    points,
    videoPath: row.video_path ?? null,
    videoOffsetMs: row.video_offset_ms ?? null,
    videoSourceKind: kind !== null && SOURCE_KINDS.includes(kind) ? (kind as VideoSourceKind) : null,
    createdAt: row.created_at,
  };
}

export function traceToRow(trace: Omit<Trace, 'createdAt'>): Row {
  return {
    id: trace.id,
    project_id: trace.projectId,
    vehicle_id: trace.vehicleId,
    name: trace.name,
    points: JSON.stringify(trace.points),
    video_path: trace.videoPath,
    video_offset_ms: trace.videoOffsetMs,
    video_source_kind: trace.videoSourceKind,
  };
}
