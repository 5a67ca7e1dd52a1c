/** GeoKeys as the GeoTIFF reader hands them over; only the ones read here. */
export interface CrsGeoKeys {
  GTModelTypeGeoKey?: number;
  GTRasterTypeGeoKey?: number;
  GeographicTypeGeoKey?: number;
  ProjectedCSTypeGeoKey?: number;
  PCSCitationGeoKey?: string;
  GTCitationGeoKey?: string;
  GeogCitationGeoKey?: string;
}

const DATUMS: Record<number, string> = {
  4258: 'ETRS89',
  4230: 'ED50',
  4269: 'NAD83',
  4267: 'NAD27',
  4283: 'GDA94',
  7844: 'GDA2020',
};

const USER_DEFINED = 32767;

function citationOf(keys: CrsGeoKeys): string | undefined {
  for (const c of [keys.PCSCitationGeoKey, keys.GTCitationGeoKey, keys.GeogCitationGeoKey]) {
    if (typeof c === 'string' && c.trim() !== '') return c.trim();
  }
  return undefined;
}

function named(name: string | undefined, code: number | undefined, fallback: string): string {
  const known = code !== undefined && Number.isFinite(code) && code !== USER_DEFINED;
  if (known) return name ? `${name} (EPSG:${code})` : `EPSG:${code}`;
  return name ? `${name} (no EPSG code)` : fallback;
}

/** The coordinate system a GeoTIFF says it is in, for the refusal text. */
export function describeGeoTiffCrs(keys: CrsGeoKeys): string {
  const citation = citationOf(keys);
  switch (keys.GTModelTypeGeoKey) {
    case 1: {
      const code = keys.ProjectedCSTypeGeoKey;
      if (code !== undefined && code >= 32601 && code <= 32660) return `WGS 84 / UTM zone ${code - 32600}N (EPSG:${code})`;
      if (code !== undefined && code >= 32701 && code <= 32760) return `WGS 84 / UTM zone ${code - 32700}S (EPSG:${code})`;
      return named(citation, code, 'a projected coordinate system with no EPSG code');
    }
    case 2: {
      const code = keys.GeographicTypeGeoKey;
      return named((code !== undefined && DATUMS[code]) || citation, code, 'a geographic coordinate system with no EPSG code');
    }
    case 3:
      return 'a geocentric coordinate system';
    case USER_DEFINED:
    case undefined:
      // a user-defined model (GDAL leaves the key out for a local grid) says what it is in its citations, if anywhere
      return named(citation, undefined, 'an unknown coordinate system');
    default:
      return 'an unknown coordinate system';
  }
}
