import type { UtmZone } from '../readers/utm';

/** The UTM zone holding a point, with the Norway and Svalbard exceptions. */
export function utmZoneOf(lon: number, lat: number): UtmZone {
  const wrapped = ((((lon + 180) % 360) + 360) % 360) - 180;
  let zone = Math.floor((wrapped + 180) / 6) + 1;
  if (lat >= 56 && lat < 64 && wrapped >= 3 && wrapped < 12) zone = 32;
  if (lat >= 72 && lat < 84) {
    if (wrapped >= 0 && wrapped < 9) zone = 31;
    else if (wrapped >= 9 && wrapped < 21) zone = 33;
    else if (wrapped >= 21 && wrapped < 33) zone = 35;
    else if (wrapped >= 33 && wrapped < 42) zone = 37;
  }
  return { zone: Math.min(60, Math.max(1, zone)), hemisphere: lat < 0 ? 'S' : 'N' };
}
