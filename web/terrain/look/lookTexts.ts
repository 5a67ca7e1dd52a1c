const en = (value: number, digits: number) =>
  value.toLocaleString('en-US', { minimumFractionDigits: digits, maximumFractionDigits: digits });

// "-0" reads as "0".
// Plain digits, as the depth scale reads them ("800 – 4200 m").
function rangeNumber(value: number, digits: number): string {
  const text = value.toFixed(digits);
  return /^-0(\.0+)?$/.test(text) ? text.slice(1) : text;
}

/** Depths for a terrain under the sea, elevations above it, "to" across sea level. */
export function elevationRangeText(a: number, b: number): string {
  const digits = Math.abs(b - a) < 10 ? 1 : 0;
  if (b <= 0) return `${rangeNumber(-b, digits)} – ${rangeNumber(-a, digits)} m`;
  if (a >= 0) return `${rangeNumber(a, digits)} – ${rangeNumber(b, digits)} m`;
  return `${rangeNumber(a, digits)} to ${rangeNumber(b, digits)} m`;
}

/** A cell size as the site list shows it; the properties add " cells". */
export function formatCellSize(metres: number): string {
  if (metres >= 10) return `${en(Math.round(metres), 0)} m`;
  if (metres >= 1) return `${en(metres, 1)} m`;
  return `${Number(metres.toPrecision(2)).toLocaleString('en-US', { maximumFractionDigits: 20 })} m`;
}

export function cellSizeText(metres: number): string {
  return `${formatCellSize(metres)} cells`;
}

export function terrainFormatLabel(format: string, fileName = ''): string {
  switch (format) {
    case 'xyz':
      return 'XYZ text';
    case 'emo':
      return 'EMODnet .emo';
    case 'geotiff':
      return 'GeoTIFF';
    case 'netcdf':
      return fileName.toLowerCase().endsWith('.grd') ? 'GMT grid' : 'NetCDF';
    case 'gebco':
      return 'GEBCO grid';
    default:
      return format;
  }
}

export function crsLabel(crs: string | null | undefined): string {
  if (!crs || crs === 'EPSG:4326') return 'WGS84';
  const utm = /^EPSG:32([67])(\d{2})$/.exec(crs);
  if (utm) {
    const zone = Number(utm[2]);
    if (zone >= 1 && zone <= 60) return `UTM zone ${zone}${utm[1] === '6' ? 'N' : 'S'}`;
  }
  return crs;
}
