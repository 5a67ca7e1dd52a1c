import { angleField, degreesMinutes, numberField, textField } from './fields';
import { emptyFields, type NmeaParser, type ParsedFields } from './parsedFields';

// The talker sentences; indices are positions in the comma-split body, the id at 0.

function withPosition(fields: readonly string[], utcAt: number, latAt: number): ParsedFields | null {
  const lat = degreesMinutes(fields[latAt], fields[latAt + 1], 'lat');
  if (lat === undefined) return null;
  const lon = degreesMinutes(fields[latAt + 2], fields[latAt + 3], 'lon');
  if (lon === undefined) return null;
  const out = emptyFields();
  out.lat = lat;
  out.lon = lon;
  out.utcTime = textField(fields, utcAt);
  return out;
}

export const ggaParser: NmeaParser = {
  sentenceId: 'GGA',
  parse(fields) {
    if (fields.length < 7) return null;
    const fix = fields[6];
    if (fix === '' || fix === '0') return null;
    return withPosition(fields, 1, 2);
  },
};

export const rmcParser: NmeaParser = {
  sentenceId: 'RMC',
  parse(fields) {
    if (fields.length < 9 || fields[2] !== 'A') return null;
    const out = withPosition(fields, 1, 3);
    if (!out) return null;
    out.speedKn = numberField(fields, 7);
    out.courseOverGroundDeg = angleField(fields, 8);
    return out;
  },
};

export const vtgParser: NmeaParser = {
  sentenceId: 'VTG',
  parse(fields) {
    if (fields.length < 7 || fields[9] === 'N') return null;
    const speedKn = numberField(fields, 5);
    if (speedKn === undefined) return null;
    const out = emptyFields();
    out.speedKn = speedKn;
    out.courseOverGroundDeg = angleField(fields, 1);
    return out;
  },
};

export const hdtParser: NmeaParser = {
  sentenceId: 'HDT',
  parse(fields) {
    const headingDeg = fields.length < 2 ? undefined : angleField(fields, 1);
    if (headingDeg === undefined) return null;
    const out = emptyFields();
    out.headingDeg = headingDeg;
    return out;
  },
};

export const dptParser: NmeaParser = {
  sentenceId: 'DPT',
  parse(fields) {
    const depth = fields.length < 2 ? undefined : numberField(fields, 1);
    if (depth === undefined) return null;
    const out = emptyFields();
    out.depth = depth + (numberField(fields, 2) ?? 0);
    return out;
  },
};
