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
