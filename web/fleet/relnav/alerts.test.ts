import { describe, expect, it } from 'vitest';
import { relnavAlert, relnavAlerts } from './alerts';
import { lostPair, pairRecord } from './testing/pairRecord';

const approaching = (cpaM: number, tcpaS: number) => ({ status: 'approaching' as const, cpaM, tcpaS });
const noDepth = { slantRangeM: null, verticalSeparationM: null, validity: { ...pairRecord().validity, slant: false, vertical: false } };

describe('relnavAlert', () => {
  it.each([
    { name: 'a vessel and an ROV 5 m apart never', p: pairRecord({ typeA: 'vessel', slantRangeM: 5, horizontalRangeM: 5 }), want: null },
    { name: 'two ROVs 5 m apart at once', p: pairRecord({ slantRangeM: 5, horizontalRangeM: 5 }), want: { cpaM: 5, tcpaS: 0, distanceM: 5 } },
    { name: 'two vessels 5 m apart without depth, horizontal', p: pairRecord({ typeA: 'vessel', typeB: 'vessel', horizontalRangeM: 5, ...noDepth }), want: { cpaM: 5, tcpaS: 0, distanceM: 5, horizontale: true } },
    { name: 'unknown types without depth never', p: pairRecord({ typeA: undefined, horizontalRangeM: 5, ...noDepth }), want: null },
    { name: 'unknown types with a depth', p: pairRecord({ typeB: undefined, slantRangeM: 20 }), want: { cpaM: 20, tcpaS: 0, distanceM: 20 } },
    { name: 'a pair without figures never', p: lostPair(), want: null },
    { name: 'the 3D closest approach under 50 m within 300 s', p: pairRecord({ threeDCpa: approaching(0, 200), horizontalCpa: approaching(80, 10) }), want: { cpaM: 0, tcpaS: 200, distanceM: 100 } },
    { name: 'the horizontal one without depth', p: pairRecord({ ...noDepth, threeDCpa: null, horizontalCpa: approaching(49, 300) }), want: { cpaM: 49, tcpaS: 300, distanceM: 100, horizontale: true } },
    { name: 'a closest approach at 50 m', p: pairRecord({ threeDCpa: approaching(50, 10) }), want: null },
    { name: 'a closest approach in 301 s', p: pairRecord({ threeDCpa: approaching(0, 301) }), want: null },
    { name: 'a current one', p: pairRecord({ threeDCpa: { status: 'current', cpaM: 30, tcpaS: 0 } }), want: { cpaM: 30, tcpaS: 0, distanceM: 100 } },
    { name: 'a passed one', p: pairRecord({ threeDCpa: { status: 'passed', cpaM: null, tcpaS: null } }), want: null },
  ])('$name', ({ p, want }) => {
    expect(relnavAlert(p)).toEqual(want === null ? null : { a: 'a', b: 'b', ...want });
  });

  it('sorts by time to closest approach, then by its distance', () => {
    const alerts = relnavAlerts([
      pairRecord({ a: 'x', b: 'y', threeDCpa: approaching(10, 100) }),
      pairRecord({ a: 'p', b: 'q', slantRangeM: 20 }),
      pairRecord({ a: 'm', b: 'n', threeDCpa: approaching(5, 100) }),
      pairRecord({ a: 'u', b: 'v' }),
    ]);
    expect(alerts.map((a) => a.a)).toEqual(['p', 'm', 'x']);
  });
});
