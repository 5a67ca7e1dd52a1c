import { angleField, compactDegreesMinutes, numberField, textField } from './fields';
import { emptyFields, type NmeaParser, type ParsedFields } from './parsedFields';

// Position and heading, then the UTC field and the optional pitch, roll and speed.
function withAttitude(lat: number, lon: number, headingDeg: number, fields: readonly string[], utcAt: number, pitchAt: number): ParsedFields {
  const out = emptyFields();
  out.lat = lat;
  out.lon = lon;
  out.headingDeg = headingDeg;
  out.utcTime = textField(fields, utcAt);
  out.pitchDeg = numberField(fields, pitchAt);
  out.rollDeg = numberField(fields, pitchAt + 1);
  out.speedKn = numberField(fields, pitchAt + 2);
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
  const out = withAttitude(lat, lon, headingDeg, fields, 2, 7);
  out.depth = depth;
  return out;
}

// Short: PVLM,utc,ddmm,dddmm,heading,pitch,roll,speed; it can only say north and west.
function shortForm(fields: readonly string[]): ParsedFields | null {
  const lat = compactDegreesMinutes(fields[2], 90);
  const west = compactDegreesMinutes(fields[3], 180);
  const headingDeg = angleField(fields, 4);
  if (lat === undefined || west === undefined || headingDeg === undefined) return null;
  return withAttitude(lat, -west, headingDeg, fields, 1, 5);
}

export const pvlmParser: NmeaParser = {
  sentenceId: 'PVLM',
  parse(fields) {
    if (fields.length < 7) return null;
    return fields.length === 8 ? shortForm(fields) : longForm(fields);
  },
};
