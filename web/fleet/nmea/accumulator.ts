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
  return {
    lat: undefined,
    lon: undefined,
    headingDeg: undefined,
    utcTime: undefined,
    depth: 0,
    pitchDeg: null,
    rollDeg: null,
    speedKn: null,
    positionAtMs: undefined,
    depthAtMs: undefined,
    everSeenHdt: false,
    everSeenDepth: false,
  };
}

/** A new accumulator with the fields folded in; absent values never erase stored ones. */
export function mergeTelemetryFields(acc: TelemetryAccumulator, fields: ParsedFields, receivedAtMs: number): TelemetryAccumulator {
  const hasPosition = fields.lat !== undefined || fields.lon !== undefined;
  const hasDepth = fields.depth !== undefined;
  const hasHeading = fields.headingDeg !== undefined;
  // Course over ground stands in for the heading only until a true heading arrives.
  const heading = hasHeading ? fields.headingDeg : !acc.everSeenHdt && fields.courseOverGroundDeg !== undefined ? fields.courseOverGroundDeg : acc.headingDeg;
  // Spelt out member by member: one fixed shape, as this runs for every datagram.
  return {
    lat: fields.lat ?? acc.lat,
    lon: fields.lon ?? acc.lon,
    headingDeg: heading,
    utcTime: fields.utcTime ?? acc.utcTime,
    depth: hasDepth ? fields.depth! : acc.depth,
    pitchDeg: fields.pitchDeg ?? acc.pitchDeg,
    rollDeg: fields.rollDeg ?? acc.rollDeg,
    speedKn: fields.speedKn ?? acc.speedKn,
    positionAtMs: hasPosition ? receivedAtMs : acc.positionAtMs,
    depthAtMs: hasDepth ? receivedAtMs : acc.depthAtMs,
    everSeenHdt: acc.everSeenHdt || hasHeading,
    everSeenDepth: acc.everSeenDepth || hasDepth,
  };
}

/** The state the accumulator describes, or null until a position and a heading are known. */
export function buildVehicleState(
  acc: TelemetryAccumulator,
  timestamp: number,
  source: string,
  vehicleId: string,
): VehicleState | null {
  if (acc.lat === undefined || acc.lon === undefined || acc.headingDeg === undefined) return null;
  // One fixed shape for every state; a time or UTC field not yet known is undefined.
  const state: VehicleState = {
    vehicleId,
    timestamp,
    positionTimestamp: acc.positionAtMs,
    depthTimestamp: acc.depthAtMs,
    utcTime: acc.utcTime,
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
  return state;
}
