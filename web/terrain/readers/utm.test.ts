import proj4 from 'proj4';
import { describe, expect, it } from 'vitest';
import { lonLatToUtm, unwrapLongitudes, utmEpsgCode, utmToLonLat, utmToWgs84, type UtmZone } from './utm';

function proj4Utm(zone: UtmZone): string {
  return `+proj=utm +zone=${zone.zone}${zone.hemisphere === 'S' ? ' +south' : ''} +datum=WGS84 +units=m +no_defs`;
}

// proj4 (an independent implementation) is the oracle
const cases: { lon: number; lat: number; zone: UtmZone }[] = [
  { lon: 3, lat: 43.3, zone: { zone: 31, hemisphere: 'N' } },
  { lon: 0.5, lat: 51.2, zone: { zone: 31, hemisphere: 'N' } },
  { lon: 5.9, lat: 60.1, zone: { zone: 31, hemisphere: 'N' } },
  { lon: -70.6, lat: -33.4, zone: { zone: 19, hemisphere: 'S' } },
  { lon: 151.2, lat: -33.9, zone: { zone: 56, hemisphere: 'S' } },
  { lon: -179.7, lat: 52, zone: { zone: 1, hemisphere: 'N' } },
  { lon: 177.5, lat: -0.2, zone: { zone: 60, hemisphere: 'S' } },
  { lon: 14, lat: 78, zone: { zone: 33, hemisphere: 'N' } },
];

describe('UTM after Snyder', () => {
  it.each(cases)('forward at ($lon, $lat)', ({ lon, lat, zone }) => {
    const [e, n] = proj4('WGS84', proj4Utm(zone), [lon, lat]);
    const got = lonLatToUtm(lon, lat, zone);
    // the series is good to millimetres within a zone
    expect(got.easting).toBeCloseTo(e, 2);
    expect(got.northing).toBeCloseTo(n, 2);
  });

  it.each(cases)('inverse at ($lon, $lat)', ({ lon, lat, zone }) => {
    const [e, n] = proj4('WGS84', proj4Utm(zone), [lon, lat]);
    const got = utmToLonLat(e, n, zone);
    expect(got.lon).toBeCloseTo(lon, 7);
    expect(got.lat).toBeCloseTo(lat, 7);
    expect(utmToWgs84(e, n, zone)).toEqual(got);
  });

  it('normalises longitudes past the antimeridian', () => {
    // far east of zone 60's meridian (177 E) lies past 180
    const got = utmToLonLat(900000, 5000000, { zone: 60, hemisphere: 'N' });
    expect(got.lon).toBeLessThan(-170);
    expect(got.lon).toBeGreaterThanOrEqual(-180);
  });

  it.each([
    { zone: { zone: 31, hemisphere: 'N' as const }, code: 'EPSG:32631' },
    { zone: { zone: 7, hemisphere: 'S' as const }, code: 'EPSG:32707' },
  ])('names $code', ({ zone, code }) => expect(utmEpsgCode(zone)).toBe(code));
});

describe('unwrapLongitudes', () => {
  it.each([
    { name: 'across the antimeridian', values: [179, -179.5, 178], ref: undefined, want: [179, 180.5, 178] },
    { name: 'to a given reference', values: [10, 370, -350], ref: 0, want: [10, 10, 10] },
    { name: 'non-finite values left alone', values: [179, NaN, -179], ref: undefined, want: [179, NaN, 181] },
    { name: 'a non-finite reference leaves all', values: [179, -179], ref: NaN, want: [179, -179] },
  ])('$name', ({ values, ref, want }) => {
    expect(unwrapLongitudes([...values], ref)).toEqual(want);
  });
});
