import type { VehicleState } from '../vehicleState';
import type { ParsedFields } from './parsedFields';

/** What a telemetry source has learnt so far from its sentences. */
export interface TelemetryAccumulator {
  lat?: number;
  lon?: number;
  headingDeg?: number;
  utcTime?: string;
  depth: number;
  pitchDeg: number | null;
  rollDeg: number | null;
  speedKn: number | null;
  positionAtMs?: number;
  depthAtMs?: number;
  everSeenHdt: boolean;
  everSeenDepth: boolean;
}

export function emptyAccumulator(): TelemetryAccumulator {
  return { depth: 0, pitchDeg: null, rollDeg: null, speedKn: null, everSeenHdt: false, everSeenDepth: false };
}

/** A new accumulator with the fields folded in; absent values never erase stored ones. */
export function mergeTelemetryFields(acc: TelemetryAccumulator, fields: ParsedFields, receivedAtMs: number): TelemetryAccumulator {
  const next = { ...acc };
  if (fields.lat !== undefined) next.lat = fields.lat;
  if (fields.lon !== undefined) next.lon = fields.lon;
  if (fields.lat !== undefined || fields.lon !== undefined) next.positionAtMs = receivedAtMs;
  if (fields.depth !== undefined) {
    next.depth = fields.depth;
    next.everSeenDepth = true;
    next.depthAtMs = receivedAtMs;
  }
  if (fields.headingDeg !== undefined) {
    next.headingDeg = fields.headingDeg;
    next.everSeenHdt = true;
  } else if (fields.courseOverGroundDeg !== undefined && !next.everSeenHdt) {
    // Course over ground stands in for the heading only until a true heading arrives.
    next.headingDeg = fields.courseOverGroundDeg;
  }
  if (fields.pitchDeg !== undefined) next.pitchDeg = fields.pitchDeg;
  if (fields.rollDeg !== undefined) next.rollDeg = fields.rollDeg;
  if (fields.speedKn !== undefined) next.speedKn = fields.speedKn;
  if (fields.utcTime !== undefined) next.utcTime = fields.utcTime;
  return next;
}

/** The state the accumulator describes, or null until a position and a heading are known. */
export function buildVehicleState(
  acc: TelemetryAccumulator,
  timestamp: number,
  source: string,
  vehicleId: string,
): VehicleState | null {
  if (acc.lat === undefined || acc.lon === undefined || acc.headingDeg === undefined) return null;
  const state: VehicleState = {
    vehicleId,
    timestamp,
    lat: acc.lat,
    lon: acc.lon,
    depth: acc.depth,
    hasDepth: acc.everSeenDepth,
    headingDeg: acc.headingDeg,
    pitchDeg: acc.pitchDeg,
    rollDeg: acc.rollDeg,
    speedKn: acc.speedKn,
    source,
  };
  if (acc.positionAtMs !== undefined) state.positionTimestamp = acc.positionAtMs;
  if (acc.depthAtMs !== undefined) state.depthTimestamp = acc.depthAtMs;
  if (acc.utcTime !== undefined) state.utcTime = acc.utcTime;
  return state;
}
