import { describe, expect, it } from 'vitest';
import { nmeaChecksum, withNmeaChecksum } from './checksum';
import type { ParseResult } from './parsedFields';
import { createTelemetryRegistry } from './telemetryParsers';
import { SENTENCE_CASES, type SentenceCase } from './testing/sentenceCases';

const registry = createTelemetryRegistry();

function expected(c: SentenceCase): ParseResult {
  if (c.kind === 'ok') return { kind: 'ok', sentenceId: c.sentenceId!, fields: c.fields! };
  if (c.kind === 'malformed') return { kind: 'malformed', reason: c.reason! };
  return { kind: c.kind, sentenceId: c.sentenceId! } as ParseResult;
}

function rounded(result: ParseResult): ParseResult {
  if (result.kind !== 'ok') return result;
  const fields = Object.fromEntries(Object.entries(result.fields).map(([k, v]) => [k, typeof v === 'number' ? Number(v.toFixed(9)) : v]));
  return { ...result, fields };
}

describe('parsing one NMEA line', () => {
  it.each(SENTENCE_CASES.map((c) => [c.line, c] as const))('%j', (line, c) => {
    expect(rounded(registry.parse(line))).toEqual(rounded(expected(c)));
  });

  it('reads the short vehicle form 4807 / 12311 as 48.11667 N, 123.18333 W', () => {
    const result = registry.parse('$PVLM,123519,4807,12311,370,1.0,2.0,0.8*0C');
    expect(result.kind === 'ok' && [result.fields.lat?.toFixed(5), result.fields.lon?.toFixed(5)]).toEqual(['48.11667', '-123.18333']);
  });
});

describe('checksums', () => {
  it.each([
    ['GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,', '47'],
    ['GPHDT,274.07,T', '03'],
    ['', '00'],
    ['SDDPT,,0.5', '7C'],
  ])('of %j is %s', (body, sum) => {
    expect(nmeaChecksum(body)).toBe(sum);
    expect(withNmeaChecksum(body)).toBe(`$${body}*${sum}`);
  });

  it('frames every sentence so that the registry accepts it back', () => {
    expect(registry.parse(withNmeaChecksum('SDDPT,12.25,0.0'))).toEqual({ kind: 'ok', sentenceId: 'SDDPT', fields: { depth: 12.25 } });
  });
});

describe('lines that real serial links produce', () => {
  const junk = [
    '',
    '*',
    '$',
    '$*',
    '$$$',
    '$*00',
    '$,,,,*2C',
    '$GPGGA,,,,,,,,,,,,,,*56',
    '$PVLM*0E',
    '$PVLM,,,,,,,,*0E',
    '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47\0\x01\xff',
    '\x00\x01\x02\x03\xfe\xff\ufffd\ufffd',
    '$GPGGA,1e400,4807.038,N,01131.000,E,1,08*00',
    '$GPHDT,Infinity,T*00',
    '$GPHDT,NaN,T*00',
    '$GP$HDT,274.07,T*03',
    `$GPGGA,${'9'.repeat(64 * 1024)}*00`,
    '$'.repeat(64 * 1024),
    '$HDT*71',
    '$xHDT,1,T*00',
  ];
  it('returns a result for every one of them without throwing', () => {
    for (const line of junk) {
      const result = registry.parse(line);
      expect(['ok', 'checksum-error', 'unsupported', 'malformed']).toContain(result.kind);
    }
  });

  it.each(['$GPHDT,Infinity,T*39', '$GPHDT,NaN,T*7A', '$GPHDT,1e400,T*7B', '$GPHDT,0x10,T*52', '$GPHDT, ,T*3B'])(
    'reads no heading from %j',
    (line) => {
      expect(registry.parse(line)).toEqual({ kind: 'malformed', reason: 'Sentence GPHDT has invalid/missing required fields.' });
    },
  );
});
