import { angleField, compactDegreesMinutes, numberField, textField } from './fields';
import type { NmeaParser, ParsedFields } from './parsedFields';

function withAttitude(out: ParsedFields, fields: readonly string[], pitchAt: number): ParsedFields {
  const utcTime = textField(fields, pitchAt === 7 ? 2 : 1);
  if (utcTime !== undefined) out.utcTime = utcTime;
  const pitchDeg = numberField(fields, pitchAt);
  if (pitchDeg !== undefined) out.pitchDeg = pitchDeg;
  const rollDeg = numberField(fields, pitchAt + 1);
  if (rollDeg !== undefined) out.rollDeg = rollDeg;
  const speedKn = numberField(fields, pitchAt + 2);
  if (speedKn !== undefined) out.speedKn = speedKn;
  return out;
}

// Long: PVLM,seq,utc,lat,lon,depth,heading[,pitch,roll,speed] in signed decimal degrees.
function longForm(fields: readonly string[]): ParsedFields | null {
  const lat = numberField(fields, 3);
  const lon = numberField(fields, 4);
  const depth = numberField(fields, 5);
  const headingDeg = angleField(fields, 6);
  if (lat === undefined || lat < -90 || lat > 90) return null;
  if (lon === undefined || lon < -180 || lon > 180) return null;
  if (depth === undefined || headingDeg === undefined) return null;
  return withAttitude({ lat, lon, depth, headingDeg }, fields, 7);
}

// Short: PVLM,utc,ddmm,dddmm,heading,pitch,roll,speed; it can only say north and west.
function shortForm(fields: readonly string[]): ParsedFields | null {
  const lat = compactDegreesMinutes(fields[2], 90);
  const west = compactDegreesMinutes(fields[3], 180);
  const headingDeg = angleField(fields, 4);
  if (lat === undefined || west === undefined || headingDeg === undefined) return null;
  return withAttitude({ lat, lon: -west, headingDeg }, fields, 5);
}

export const pvlmParser: NmeaParser = {
  sentenceId: 'PVLM',
  parse(fields) {
    if (fields.length < 7) return null;
    return fields.length === 8 ? shortForm(fields) : longForm(fields);
  },
};
