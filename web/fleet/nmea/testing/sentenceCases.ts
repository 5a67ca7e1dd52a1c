import type { ParsedFields } from '../parsedFields';

// Sentences whose checksums were computed apart from the code under test (a separate XOR in
// Python), with what each must give. Shared by the parser tests, the cross-check against an
// independent parser and the parse-rate benchmark.

export interface SentenceCase {
  line: string;
  kind: 'ok' | 'checksum-error' | 'unsupported' | 'malformed';
  sentenceId?: string | null;
  fields?: ParsedFields;
  reason?: string;
}

const GGA_AT = { lat: 48 + 7.038 / 60, lon: 11 + 31 / 60 };
const invalid = (id: string) => `Sentence ${id} has invalid/missing required fields.`;

export const SENTENCE_CASES: SentenceCase[] = [
  // Every talker reaches the same parser and keeps its own id.
  { line: '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47', kind: 'ok', sentenceId: 'GPGGA', fields: { utcTime: '123519', ...GGA_AT } },
  { line: '$GNGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*59', kind: 'ok', sentenceId: 'GNGGA', fields: { utcTime: '123519', ...GGA_AT } },
  { line: '$INGGA,123519,4807.038,S,01131.000,W,2,08,0.9,545.4,M,46.9,M,,*5B', kind: 'ok', sentenceId: 'INGGA', fields: { utcTime: '123519', lat: -GGA_AT.lat, lon: -GGA_AT.lon } },
  { line: '$42GGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*56', kind: 'ok', sentenceId: '42GGA', fields: { utcTime: '123519', ...GGA_AT } },
  { line: '$GPGGA,123519,4807.038,N,01131.000,E,0,08,0.9,545.4,M,46.9,M,,*46', kind: 'malformed', reason: invalid('GPGGA') },
  { line: '$GPGGA,123519,4807.038,N,01131.000,E,,08,0.9,545.4,M,46.9,M,,*76', kind: 'malformed', reason: invalid('GPGGA') },
  // No decimal point, a bad hemisphere, 60 minutes, 91 degrees.
  { line: '$GPGGA,123519,4807,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*52', kind: 'malformed', reason: invalid('GPGGA') },
  { line: '$GPGGA,123519,4807.038,X,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*51', kind: 'malformed', reason: invalid('GPGGA') },
  { line: '$GPGGA,123519,4860.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4D', kind: 'malformed', reason: invalid('GPGGA') },
  { line: '$GPGGA,123519,9100.000,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*4F', kind: 'malformed', reason: invalid('GPGGA') },
  {
    line: '$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A',
    kind: 'ok',
    sentenceId: 'GPRMC',
    fields: { utcTime: '123519', ...GGA_AT, speedKn: 22.4, courseOverGroundDeg: 84.4 },
  },
  { line: '$GPRMC,123519,V,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*7D', kind: 'malformed', reason: invalid('GPRMC') },
  { line: '$GPRMC,123519,A,4807.038,N,01131.000,E,,,230394,003.1,W*66', kind: 'ok', sentenceId: 'GPRMC', fields: { utcTime: '123519', ...GGA_AT } },
  { line: '$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25', kind: 'ok', sentenceId: 'GPVTG', fields: { courseOverGroundDeg: 54.7, speedKn: 5.5 } },
  { line: '$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,N*2A', kind: 'malformed', reason: invalid('GPVTG') },
  { line: '$GPVTG,054.7,T,034.4,M,,N,010.2,K,A*0B', kind: 'malformed', reason: invalid('GPVTG') },
  { line: '$GPHDT,274.07,T*03', kind: 'ok', sentenceId: 'GPHDT', fields: { headingDeg: 274.07 } },
  { line: '$HEHDT,370,T*35', kind: 'ok', sentenceId: 'HEHDT', fields: { headingDeg: 10 } },
  // An empty heading is no heading, never north.
  { line: '$GPHDT,,T*1B', kind: 'malformed', reason: invalid('GPHDT') },
  { line: '$GPHDT,abc,T*7B', kind: 'malformed', reason: invalid('GPHDT') },
  { line: '$SDDPT,2.5,-0.3*7E', kind: 'ok', sentenceId: 'SDDPT', fields: { depth: 2.2 } },
  { line: '$SDDPT,2.5,*7E', kind: 'ok', sentenceId: 'SDDPT', fields: { depth: 2.5 } },
  { line: '$SDDPT,,0.5*7C', kind: 'malformed', reason: invalid('SDDPT') },
  {
    line: '$PVLM,12,123519.00,-33.500000,151.250000,42.50,359.9,1.5,-2.0,1.25*27',
    kind: 'ok',
    sentenceId: 'PVLM',
    fields: { utcTime: '123519.00', lat: -33.5, lon: 151.25, depth: 42.5, headingDeg: 359.9, pitchDeg: 1.5, rollDeg: -2, speedKn: 1.25 },
  },
  // Nine fields: the long form without speed.
  {
    line: '$PVLM,12,123519.00,-33.500000,151.250000,42.50,359.9,1.5,-2.0*13',
    kind: 'ok',
    sentenceId: 'PVLM',
    fields: { utcTime: '123519.00', lat: -33.5, lon: 151.25, depth: 42.5, headingDeg: 359.9, pitchDeg: 1.5, rollDeg: -2 },
  },
  // Eight fields: the short form, always north and west.
  {
    line: '$PVLM,123519,4807,12311,370,1.0,2.0,0.8*0C',
    kind: 'ok',
    sentenceId: 'PVLM',
    fields: { utcTime: '123519', lat: 48 + 7 / 60, lon: -(123 + 11 / 60), headingDeg: 10, pitchDeg: 1, rollDeg: 2, speedKn: 0.8 },
  },
  { line: '$PVLM,12,,95.0,151.0,42.5,10.0,,,*13', kind: 'malformed', reason: invalid('PVLM') },
  { line: '$PGRME,15.0,M,45.0,M,25.0,M*1C', kind: 'unsupported', sentenceId: 'PGRME' },
  // Proprietary ids are looked up whole, whatever their last letters.
  { line: '$PXGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*58', kind: 'unsupported', sentenceId: 'PXGGA' },
  { line: '$GPGSV,3,1,11,03,03,111,00,04,15,270,00,06,01,010,00,13,06,292,00*74', kind: 'unsupported', sentenceId: 'GPGSV' },
  // Framing.
  { line: '  $GPHDT,274.07,T*03\r\n', kind: 'ok', sentenceId: 'GPHDT', fields: { headingDeg: 274.07 } },
  { line: '$INGGA,123519,4807.038,S,01131.000,W,2,08,0.9,545.4,M,46.9,M,,*5b', kind: 'ok', sentenceId: 'INGGA', fields: { utcTime: '123519', lat: -GGA_AT.lat, lon: -GGA_AT.lon } },
  { line: '$gphdt,274.07,T*03', kind: 'checksum-error', sentenceId: 'gphdt' },
  { line: '$GPHDT,274.07,T*3', kind: 'checksum-error', sentenceId: 'GPHDT' },
  { line: '$GPHDT,274.07,T*04', kind: 'checksum-error', sentenceId: 'GPHDT' },
  { line: '$,274.07,T*26', kind: 'checksum-error', sentenceId: null },
  { line: '$*00', kind: 'malformed', reason: 'Sentence has no id field.' },
  { line: 'GPHDT,274.07,T*03', kind: 'malformed', reason: "Sentence does not start with '$'." },
  { line: '$GPHDT,274.07,T', kind: 'malformed', reason: "Sentence is missing its '*XX' checksum." },
  // Two sentences merged in one datagram: only the first counts.
  { line: '$GPHDT,274.07,T*03$SDDPT,2.5,-0.3*7E', kind: 'ok', sentenceId: 'GPHDT', fields: { headingDeg: 274.07 } },
];
