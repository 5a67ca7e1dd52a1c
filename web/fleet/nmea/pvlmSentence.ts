import { angleField, compactDegreesMinutes, numberField, withoutAbsent } from './fields';
import type { NmeaParser, ParsedFields } from './parsedFields';


// Long: PVLM,seq,utc,lat,lon,depth,heading[,pitch,roll,speed] in signed decimal degrees.
function longForm(fields: readonly string[]): ParsedFields | null {
  const lat = numberField(fields, 3);
  const lon = numberField(fields, 4);
  const depth = numberField(fields, 5);
  const headingDeg = angleField(fields, 6);
  if (lat === undefined || lat < -90 || lat > 90) return null;
  if (lon === undefined || lon < -180 || lon > 180) return null;
  if (depth === undefined || headingDeg === undefined) return null;
  return withoutAbsent({
    utcTime: fields[2],
    lat,
    lon,
    depth,
    headingDeg,
    pitchDeg: numberField(fields, 7),
    rollDeg: numberField(fields, 8),
    speedKn: numberField(fields, 9),
  });
}

// Short: PVLM,utc,ddmm,dddmm,heading,pitch,roll,speed; it can only say north and west.
function shortForm(fields: readonly string[]): ParsedFields | null {
  const lat = compactDegreesMinutes(fields[2], 90);
  const west = compactDegreesMinutes(fields[3], 180);
  const headingDeg = angleField(fields, 4);
  if (lat === undefined || west === undefined || headingDeg === undefined) return null;
  return withoutAbsent({
    utcTime: fields[1],
    lat,
    lon: -west,
    headingDeg,
    pitchDeg: numberField(fields, 5),
    rollDeg: numberField(fields, 6),
    speedKn: numberField(fields, 7),
  });
}

export const pvlmParser: NmeaParser = {
  sentenceId: 'PVLM',
  parse(fields) {
    if (fields.length < 7) return null;
    return fields.length === 8 ? shortForm(fields) : longForm(fields);
  },
};
