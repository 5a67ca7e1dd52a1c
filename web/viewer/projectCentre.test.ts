import { describe, expect, it } from 'vitest';
import { isValidFix, projectCentreOrigin, projectCentreProjector } from './projectCentre';

describe('fixes and the project centre', () => {
  it.each([
    [{ lat: 43.1, lon: 5.2 }, true],
    [{ lat: -90, lon: 180 }, true],
    [{ lat: 0, lon: 0 }, false],
    [{ lat: 0, lon: 0.0001 }, true],
    [{ lat: 91, lon: 5 }, false],
    [{ lat: 43, lon: -180.5 }, false],
    [{ lat: 43, lon: Number.POSITIVE_INFINITY }, false],
    [{ lat: Number.NaN, lon: 5 }, false],
    [{ lat: '43', lon: 5 }, false],
    [null, false],
  ])('%o is a valid fix: %s', (fix, valid) => {
    expect(isValidFix(fix as never)).toBe(valid);
  });

  const at = (lat: number | null, lon: number | null) => ({ center_lat: lat, center_lon: lon });
  it.each([
    ['the centre when set', at(43, 5), { lat: 10, lon: 10 }, { lon: 5, lat: 43, elevation: 0 }],
    ['the fallback when the centre is 0, 0', at(0, 0), { lat: 10, lon: 11 }, { lon: 11, lat: 10, elevation: 0 }],
    ['the fallback when the centre is half set', at(43, null), { lat: 10, lon: 11 }, { lon: 11, lat: 10, elevation: 0 }],
    ['nothing without either', at(null, null), { lat: 0, lon: 0 }, null],
  ])('the no-terrain origin is %s', (_, project, fallback, want) => {
    expect(projectCentreOrigin(project, fallback)).toEqual(want);
  });

  it('gives a projector at the centre only for a project that has one', () => {
    const projector = projectCentreProjector(at(43, 5))!;
    const [x, , z] = projector.toSceneLocal(5, 43, 0);
    expect([Math.abs(x) < 1e-6, Math.abs(z) < 1e-6]).toEqual([true, true]);
    expect(projectCentreProjector(at(null, 5))).toBeNull();
  });
});
