/** What one sentence says; every member optional. Angles are in [0, 360). */
export interface ParsedFields {
  utcTime?: string;
  lat?: number;
  lon?: number;
  /** Metres, positive down. */
  depth?: number;
  headingDeg?: number;
  courseOverGroundDeg?: number;
  pitchDeg?: number;
  rollDeg?: number;
  speedKn?: number;
}

/**
 * A record with every member absent, for a parser to fill in. One shape for every sentence keeps
 * the merge's property reads monomorphic.
 */
export function emptyFields(): ParsedFields {
  return {
    utcTime: undefined,
    lat: undefined,
    lon: undefined,
    depth: undefined,
    headingDeg: undefined,
    courseOverGroundDeg: undefined,
    pitchDeg: undefined,
    rollDeg: undefined,
    speedKn: undefined,
  };
}

export interface NmeaParser {
  sentenceId: string;
  /** The body split at commas, the id at index 0; null when a required field is bad. */
  parse(fields: readonly string[]): ParsedFields | null;
}

export type ParseResult =
  | { kind: 'ok'; sentenceId: string; fields: ParsedFields }
  | { kind: 'checksum-error'; sentenceId: string | null }
  | { kind: 'unsupported'; sentenceId: string }
  | { kind: 'malformed'; reason: string };

export type ParseKind = ParseResult['kind'];
