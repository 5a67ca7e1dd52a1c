import { withNmeaChecksum } from '../nmea/checksum';
import { normalizeDegrees } from '../nmea/fields';

export interface PvlmFix {
  seq: number;
  lat: number;
  lon: number;
  depth: number;
  headingDeg: number;
  pitchDeg: number | null;
  rollDeg: number | null;
  speedKn: number | null;
}

const fixed = (value: number | null, digits: number) => (value === null ? '' : value.toFixed(digits));

/** The long vehicle sentence, with its UTC field left empty. */
export function pvlmSentence(fix: PvlmFix): string {
  return withNmeaChecksum(
    [
      'PVLM',
      String(fix.seq),
      '',
      fix.lat.toFixed(6),
      fix.lon.toFixed(6),
      fix.depth.toFixed(2),
      normalizeDegrees(fix.headingDeg).toFixed(1),
      fixed(fix.pitchDeg, 1),
      fixed(fix.rollDeg, 1),
      fixed(fix.speedKn, 2),
    ].join(','),
  );
}
