import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { normalizeDegrees } from './fields';
import { createTelemetryRegistry } from './telemetryParsers';
import { SENTENCE_CASES } from './testing/sentenceCases';

// The same table through Debian's pynmea2 (python3-nmea2), which checks checksums on its own.
interface Reference {
  ok: boolean;
  error?: string;
  type?: string;
  lat?: number;
  lon?: number;
  speedKn?: number | null;
  courseOverGroundDeg?: number | null;
  headingDeg?: number | null;
  depth?: number | null;
  offset?: number | null;
  data?: string[];
}

function reference(lines: string[]): Reference[] {
  const script = path.join(import.meta.dirname, 'testing', 'pynmeaReference.py');
  const out = execFileSync('/usr/bin/python3', [script], { input: lines.map((l) => JSON.stringify(l)).join('\n') + '\n', encoding: 'utf8' });
  return out.trim().split('\n').map((l) => JSON.parse(l) as Reference);
}

const close = (a: number | null | undefined, b: number | undefined) => expect(a ?? undefined).toBeCloseTo(b ?? NaN, 9);

describe('the parser against an independent one', () => {
  const registry = createTelemetryRegistry();
  // Only the first sentence of a line counts, so the other parser gets it up to its checksum.
  const firstSentence = (line: string) => (line.includes('*') ? line.slice(0, line.indexOf('*') + 3) : line);
  const refs = reference(SENTENCE_CASES.map((c) => firstSentence(c.line)));

  it.each(SENTENCE_CASES.map((c, i) => [c.line, i] as const))('%j', (line, i) => {
    const ours = registry.parse(line);
    const ref = refs[i];
    if (ours.kind === 'checksum-error') {
      expect(ref.ok).toBe(false);
      return;
    }
    // Whatever we refuse past the framing, its checksum must hold for the other parser too.
    if (ours.kind !== 'ok') {
      if (line.includes('*') && line.trim().startsWith('$')) expect(ref.error).not.toBe('checksum');
      return;
    }
    expect(ref.ok).toBe(true);
    const f = ours.fields;
    switch (ref.type) {
      case 'GGA':
        close(ref.lat, f.lat);
        close(ref.lon, f.lon);
        break;
      case 'RMC':
        close(ref.lat, f.lat);
        close(ref.lon, f.lon);
        expect(ref.speedKn ?? undefined).toBe(f.speedKn);
        expect(ref.courseOverGroundDeg ?? undefined).toBe(f.courseOverGroundDeg);
        break;
      case 'VTG':
        expect([ref.speedKn, ref.courseOverGroundDeg]).toEqual([f.speedKn, f.courseOverGroundDeg]);
        break;
      case 'HDT':
        expect(normalizeDegrees(ref.headingDeg!)).toBeCloseTo(f.headingDeg!, 9);
        break;
      case 'DPT':
        close(ref.depth! + (ref.offset ?? 0), f.depth);
        break;
      case 'PVLM': {
        const data = ref.data!.map(Number);
        if (ref.data!.length - 1 === 9 || ref.data!.length - 1 === 8) {
          // Long form: data[0] is the empty rest of the manufacturer code.
          close(data[3], f.lat);
          close(data[4], f.lon);
          close(data[5], f.depth);
        }
        break;
      }
      default:
        throw new Error(`unexpected reference type ${ref.type}`);
    }
  });
});
