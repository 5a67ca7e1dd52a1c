import { describe, expect, it } from 'vitest';
import { buildVehicleState, emptyAccumulator, mergeTelemetryFields, type TelemetryAccumulator } from './accumulator';
import { createTelemetryRegistry } from './telemetryParsers';

const registry = createTelemetryRegistry();

const GGA = '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47';
const VTG = '$GPVTG,054.7,T,034.4,M,005.5,N,010.2,K,A*25';
const HDT = '$GPHDT,274.07,T*03';
const RMC = '$GPRMC,123519,A,4807.038,N,01131.000,E,022.4,084.4,230394,003.1,W*6A';
const DPT = '$SDDPT,2.5,-0.3*7E';

// Feeds the lines one a millisecond apart from t = 1000, as a telemetry source would.
function feed(lines: string[]): { acc: TelemetryAccumulator; last: string } {
  let acc = emptyAccumulator();
  let last = '';
  lines.forEach((line, i) => {
    const result = registry.parse(line);
    if (result.kind !== 'ok') throw new Error(`not ok: ${line}`);
    acc = mergeTelemetryFields(acc, result.fields, 1000 + i);
    last = result.sentenceId;
  });
  return { acc, last };
}

describe('folding sentences into the vehicle state', () => {
  it('builds no state from a position alone, and one once a course gives the heading', () => {
    expect(buildVehicleState(feed([GGA]).acc, 1, 'GPGGA', 'rov')).toBeNull();
    const { acc, last } = feed([GGA, VTG]);
    expect(buildVehicleState(acc, 1001, last, 'rov')).toEqual({
      vehicleId: 'rov',
      timestamp: 1001,
      positionTimestamp: 1000,
      utcTime: '123519',
      lat: 48 + 7.038 / 60,
      lon: 11 + 31 / 60,
      depth: 0,
      hasDepth: false,
      headingDeg: 54.7,
      pitchDeg: null,
      rollDeg: null,
      speedKn: 5.5,
      source: 'GPVTG',
    });
  });

  it('never lets course over ground move the heading once a true heading was seen', () => {
    expect(feed([GGA, VTG, HDT, RMC, VTG]).acc.headingDeg).toBe(274.07);
    expect(feed([GGA, RMC]).acc.headingDeg).toBe(84.4);
  });

  it('keeps stored values that a later sentence leaves out, and stamps position and depth apart', () => {
    const { acc } = feed([GGA, HDT, DPT, VTG, HDT]);
    expect(acc).toMatchObject({ depth: 2.2, everSeenDepth: true, depthAtMs: 1002, positionAtMs: 1000, speedKn: 5.5, utcTime: '123519' });
    const state = buildVehicleState(acc, 1004, 'GPHDT', 'rov')!;
    expect([state.hasDepth, state.depth, state.depthTimestamp]).toEqual([true, 2.2, 1002]);
  });

  it('leaves the accumulator it was given unchanged', () => {
    const before = emptyAccumulator();
    mergeTelemetryFields(before, { lat: 1, lon: 2, depth: 3, headingDeg: 4 }, 5);
    expect(before).toEqual(emptyAccumulator());
  });
});
