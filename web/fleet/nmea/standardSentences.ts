import { angleField, degreesMinutes, numberField, withoutAbsent } from './fields';
import type { NmeaParser, ParsedFields } from './parsedFields';

// The talker sentences; indices are positions in the comma-split body, the id at 0.

function position(fields: readonly string[], latAt: number): Pick<ParsedFields, 'lat' | 'lon'> | null {
  const lat = degreesMinutes(fields[latAt], fields[latAt + 1], 'lat');
  const lon = degreesMinutes(fields[latAt + 2], fields[latAt + 3], 'lon');
  return lat === undefined || lon === undefined ? null : { lat, lon };
}


export const ggaParser: NmeaParser = {
  sentenceId: 'GGA',
  parse(fields) {
    if (fields.length < 7) return null;
    const fix = fields[6];
    if (fix === undefined || fix === '' || fix === '0') return null;
    const at = position(fields, 2);
    return at && withoutAbsent({ utcTime: fields[1], ...at });
  },
};

export const rmcParser: NmeaParser = {
  sentenceId: 'RMC',
  parse(fields) {
    if (fields.length < 9 || fields[2] !== 'A') return null;
    const at = position(fields, 3);
    return (
      at &&
      withoutAbsent({ utcTime: fields[1], ...at, speedKn: numberField(fields, 7), courseOverGroundDeg: angleField(fields, 8) })
    );
  },
};

export const vtgParser: NmeaParser = {
  sentenceId: 'VTG',
  parse(fields) {
    if (fields.length < 7 || fields[9] === 'N') return null;
    const speedKn = numberField(fields, 5);
    if (speedKn === undefined) return null;
    return withoutAbsent({ courseOverGroundDeg: angleField(fields, 1), speedKn });
  },
};

export const hdtParser: NmeaParser = {
  sentenceId: 'HDT',
  parse(fields) {
    const headingDeg = fields.length < 2 ? undefined : angleField(fields, 1);
    return headingDeg === undefined ? null : { headingDeg };
  },
};

export const dptParser: NmeaParser = {
  sentenceId: 'DPT',
  parse(fields) {
    const depth = fields.length < 2 ? undefined : numberField(fields, 1);
    return depth === undefined ? null : { depth: depth + (numberField(fields, 2) ?? 0) };
  },
};
