import { describe, expect, it } from 'vitest';
import { metresPerUnit } from './heightUnits';

describe('metresPerUnit', () => {
  it.each([
    [undefined, 1], ['', 1], ['m', 1], ['meters', 1], ['Metres', 1], ['m above MSL', 1], ['meters_above_sea_level', 1],
    ['km', 1000], ['kilometres', 1000], ['Kilometers', 1000], ['ft', 0.3048], ['feet', 0.3048],
    ['level', 1], // not recognised as anything: read as metres, as before
  ])('%s is %s m', (units, want) => expect(metresPerUnit(units)).toBe(want));

  it.each(['degC', 'degrees_C', 'K', 'kelvin', 'psu', 'PSS-78', 'm/s', 'm s-1', 'm2', 'm^2', 'm**2', 'dbar', 'Pa', 'degrees', 'degrees_north', '1', '%', 'kg m-3'])(
    '%s is not a length',
    (units) => expect(metresPerUnit(units)).toBeNull(),
  );
});
