import { describe, expect, it } from 'vitest';
import { cellSizeText, crsLabel, elevationRangeText, terrainFormatLabel } from './lookTexts';

describe('terrain look texts', () => {
  it.each([
    [-4200, -800, '800 – 4200 m'],
    [-1234.4, -0.2, '0 – 1234 m'],
    [-5.04, -0.01, '0.0 – 5.0 m'],
    [-0.04, 3, '0.0 to 3.0 m'],
    [-120, 2300, '-120 to 2300 m'],
    [0, 2300, '0 – 2300 m'],
    [12.25, 14.5, '12.3 – 14.5 m'],
  ])('reads the range %s..%s as "%s"', (a, b, want) => {
    expect(elevationRangeText(a, b)).toBe(want);
  });

  it.each([
    [25.4, '25 m cells'],
    [1500, '1,500 m cells'],
    [2.46, '2.5 m cells'],
    [0.123, '0.12 m cells'],
  ])('reads a %s m cell as "%s"', (metres, want) => {
    expect(cellSizeText(metres)).toBe(want);
  });

  it.each([
    ['xyz', 'a.xyz', 'XYZ text'],
    ['emo', 'a.emo', 'EMODnet .emo'],
    ['geotiff', 'a.tif', 'GeoTIFF'],
    ['netcdf', 'bay.GRD', 'GMT grid'],
    ['netcdf', 'bay.nc', 'NetCDF'],
    ['gebco', 'gebco.vgb', 'GEBCO grid'],
    ['lidar', 'x.las', 'lidar'],
  ])('labels the %s format of %s "%s"', (format, file, want) => {
    expect(terrainFormatLabel(format, file)).toBe(want);
  });

  it.each([
    [undefined, 'WGS84'],
    ['EPSG:4326', 'WGS84'],
    ['EPSG:32631', 'UTM zone 31N'],
    ['EPSG:32701', 'UTM zone 1S'],
    ['EPSG:32760', 'UTM zone 60S'],
    ['EPSG:32661', 'EPSG:32661'],
    ['EPSG:32600', 'EPSG:32600'],
    ['EPSG:3857', 'EPSG:3857'],
  ])('labels the CRS %s "%s"', (crs, want) => {
    expect(crsLabel(crs)).toBe(want);
  });
});
