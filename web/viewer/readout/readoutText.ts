import type { CursorInfo } from '../../scene';

export interface ReadoutText {
  libelle: string;
  valeur: string;
  unite: string;
  lignes: [string, string];
}

const WHOLE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });
const AT_MOST_ONE = new Intl.NumberFormat('en-US', { maximumFractionDigits: 1 });
const EXACTLY_ONE = new Intl.NumberFormat('en-US', { minimumFractionDigits: 1, maximumFractionDigits: 1 });

// A value that rounds to zero reads "0", never "-0".
function grouped(format: Intl.NumberFormat, value: number, decimals: number): string {
  const scale = 10 ** decimals;
  const rounded = Math.round(value * scale) / scale;
  return format.format(rounded === 0 ? 0 : rounded);
}

function degrees(value: number, positive: string, negative: string): string {
  return `${Math.abs(value).toFixed(5)}° ${value < 0 ? negative : positive}`;
}

/** What the readout shows for the point under the pointer, or null over nothing. */
export function readoutText(info: CursorInfo | null): ReadoutText | null {
  if (!info) return null;
  const { geodetic, localPosition } = info;
  if (geodetic) {
    return {
      libelle: geodetic.elevation < 0 ? 'Seabed depth' : 'Elevation',
      valeur: grouped(WHOLE, Math.abs(geodetic.elevation), 0),
      unite: 'm',
      lignes: [degrees(geodetic.lat, 'N', 'S'), degrees(geodetic.lon, 'E', 'W')],
    };
  }
  return {
    libelle: 'Local height',
    valeur: grouped(AT_MOST_ONE, localPosition.y, 1),
    unite: 'm',
    lignes: [`x ${grouped(EXACTLY_ONE, localPosition.x, 1)} m`, `z ${grouped(EXACTLY_ONE, localPosition.z, 1)} m`],
  };
}
