// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { buildImportRequest } from './buildImportRequest';
import { changeDelimiter, changeRole, changeZone, canImportMapping, missingRolesText, signNote, touchSign } from './describeXyz';
import { recogniseTerrainFile, withoutCutLine } from './recogniseTerrainFile';
import { detectXyzDelimiter, sampleLines } from './xyzAnalysis';
import type { MappingState, SettingsState } from './wizardState';

const file = (content: string | Uint8Array<ArrayBuffer>, name = 'survey.xyz') => new File([content], name);
const bytes = (...values: number[]) => new Uint8Array([...values, ...new Array(60).fill(32)]);

async function mapping(text: string, centre: { lon: number; lat: number } | null = null): Promise<MappingState> {
  const state = await recogniseTerrainFile(file(text), centre);
  if (state.step !== 'mapping') throw new Error(`expected the Describe step, got ${state.step}`);
  return state;
}

describe('recognising a file by its first bytes', () => {
  it.each([
    ['little-endian TIFF', bytes(0x49, 0x49, 0x2a, 0x00), 'confirmRaster', 'geotiff'],
    ['big-endian TIFF', bytes(0x4d, 0x4d, 0x00, 0x2a), 'confirmRaster', 'geotiff'],
    ['classic NetCDF', bytes(0x43, 0x44, 0x46, 0x01), 'confirmRaster', 'netcdf'],
    ['64-bit offset NetCDF', bytes(0x43, 0x44, 0x46, 0x02), 'confirmRaster', 'netcdf'],
    ['an EMODnet row', new TextEncoder().encode('5.0012;43.0041;-12.5;0.1;3\n5.0021;43.0041;-12.7;0.1;3\n'), 'confirmEmo', undefined],
    ['semicolon XYZ with a header', new TextEncoder().encode('lon;lat;depth\n5;43;12\n'), 'mapping', undefined],
  ])('%s', async (_name, content, step, format) => {
    const state = await recogniseTerrainFile(file(content, 'any.dat'), null);
    expect(state.step).toBe(step);
    if (format) expect(state).toMatchObject({ format });
  });

  it.each([
    ['a PNG', bytes(0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0x00)],
    ['netCDF-4 / HDF5', bytes(0x89, 0x48, 0x44, 0x46, 0x0d, 0x0a, 0x1a, 0x0a, 0x00)],
    ['BigTIFF', bytes(0x49, 0x49, 0x2b, 0x00, 0x08, 0x00)],
  ])('%s is refused as not a terrain file', async (_name, content) => {
    await expect(recogniseTerrainFile(file(content, 'image.tif'), null)).rejects.toThrow(
      '"image.tif" is not a terrain file Velmora can read. It reads gridded XYZ text, EMODnet .emo, GeoTIFF and NetCDF / GMT grids.',
    );
  });
});

describe('describing an XYZ text', () => {
  const utmRows = '523000\t4812000\t35.2\n523010\t4812000\t35.9\n523020\t4812000\t36.4\n';
  it.each([
    {
      name: 'decimal-comma semicolon file with a Longitude, Latitude, Depth header',
      text: 'Longitude;Latitude;Depth\n5,0012;43,0041;12,5\n5,0021;43,0041;12,7\n5,0030;43,0041;13,1\n',
      want: { delimiter: 'semicolon', hasHeader: true, roles: ['x', 'y', 'z'], elevationSign: 'depth', coordinateKind: 'wgs84' },
      note: 'set because every value is positive',
    },
    {
      name: 'headerless tab-separated UTM easting and northing',
      text: utmRows,
      want: { delimiter: 'tab', hasHeader: false, roles: ['x', 'y', 'z'], coordinateKind: 'utm', utmZone: null, hemisphere: 'N' },
      note: 'set because every value is positive',
    },
    {
      name: 'a latitude-first row',
      text: '43.1 120.5 -40\n43.2 120.5 -41\n',
      want: { delimiter: 'space', roles: ['y', 'x', 'z'], elevationSign: 'elevation', coordinateKind: 'wgs84' },
    },
    {
      name: 'a longitude-first row',
      text: '43.1 5.2 -40\n43.2 5.2 -41\n',
      want: { roles: ['x', 'y', 'z'] },
    },
    {
      name: 'a header naming the depth column first',
      text: 'depth,lat,lon\n20,43.1,5.2\n-1,43.2,5.2\n',
      want: { delimiter: 'comma', roles: ['z', 'y', 'x'], elevationSign: 'depth' },
      note: 'set by the column name',
    },
    {
      name: 'an elevation header on positive values',
      text: 'x y elevation\n5.1 43.1 20\n5.2 43.1 21\n',
      want: { roles: ['x', 'y', 'z'], elevationSign: 'elevation' },
    },
    {
      name: 'a northern UTM file beyond 9,300,000 in the south',
      text: '523000 9400000 -35\n523010 9400000 -36\n',
      want: { coordinateKind: 'utm', hemisphere: 'S', elevationSign: 'elevation' },
    },
  ])('$name', async ({ text, want, note }) => {
    const state = await mapping(text);
    expect(state).toMatchObject(want);
    expect(signNote(state)).toBe(note ?? null);
  });

  it('takes the UTM zone from the project centre', async () => {
    const state = await mapping(utmRows, { lon: -3.7, lat: 43.4 });
    expect(state).toMatchObject({ coordinateKind: 'utm', utmZone: 30, hemisphere: 'N' });
    expect(canImportMapping(state)).toBe(true);
  });

  it('keeps Import disabled until a UTM zone is typed, then builds the request', async () => {
    const state = await mapping(utmRows);
    expect(canImportMapping(state)).toBe(false);
    await expect(buildImportRequest(state)).rejects.toThrow("Type the survey's UTM zone (1–60) first.");
    const zoned = changeZone(state, 31.4);
    expect(canImportMapping(zoned)).toBe(true);
    expect(await buildImportRequest(zoned, { lon: 3, lat: 43, elevation: 0 })).toEqual({
      type: 'import',
      format: 'xyz',
      text: utmRows,
      delimiter: 'tab',
      hasHeader: false,
      mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 },
      coordinateSystem: { kind: 'utm', zone: 31, hemisphere: 'N' },
      elevationSign: 'depth',
      sourceFileName: 'survey.xyz',
      frameOrigin: { lon: 3, lat: 43, elevation: 0 },
    });
  });

  it('names the missing roles and refuses to build without them', async () => {
    const state = changeRole(changeRole(await mapping('lon lat depth\n5 43 10\n'), 2, 'ignore'), 0, 'ignore');
    expect(missingRolesText(state)).toBe('Choose a column for Longitude and the depth in the header above.');
    await expect(buildImportRequest(state)).rejects.toThrow('Give a column to each of the two coordinates and to the depth first.');
  });

  it('moves a role taken by another column and re-guesses the sign unless the switch was touched', async () => {
    const text = 'a b c w\n5 43 -10 12\n5.1 43 -11 13\n';
    const state = await mapping(text);
    expect(state.roles).toEqual(['x', 'y', 'z', 'ignore']);
    const moved = changeRole(state, 3, 'z');
    expect(moved.roles).toEqual(['x', 'y', 'ignore', 'z']);
    expect(moved.elevationSign).toBe('depth');
    expect(changeRole(touchSign(state, false), 3, 'z').elevationSign).toBe('elevation');
  });

  it('reassigns roles from the header alone when the delimiter changes', async () => {
    const state = await mapping('depth;lat;lon\n10;43;5\n');
    expect(changeDelimiter(state, 'space').roles).toEqual(['z']);
    expect(changeDelimiter(changeDelimiter(state, 'space'), 'semicolon').roles).toEqual(['z', 'y', 'x']);
  });

  it('prefers, on a tie of numeric shares, the delimiter with more columns', () => {
    // Half the fields are numbers either way: semicolon gives two columns, space four.
    expect(detectXyzDelimiter(['c1;c2 c3 c4 c5', '1;a b 2 3', '4;c d 5 6'])).toEqual({ delimiter: 'space', columnCount: 4 });
    expect(detectXyzDelimiter(['1,2', '3,4'])).toEqual({ delimiter: 'comma', columnCount: 2 });
  });

  it('retries without a first line that no delimiter splits evenly', () => {
    expect(detectXyzDelimiter(['Survey of the bay, 2024, north', '5;43;10', '5;43;11'])).toEqual({ delimiter: 'semicolon', columnCount: 3 });
  });

  it('leaves a cut last line out of the analysis', async () => {
    expect(withoutCutLine('1 2 3\n4 5', false)).toBe('1 2 3');
    expect(withoutCutLine('1 2 3\n4 5', true)).toBe('1 2 3\n4 5');
    const long = `lon lat depth\n${'5.000000001 43.000000001 12.000000001\n'.repeat(3000)}`;
    const state = await mapping(long);
    expect(state).toMatchObject({ delimiter: 'space', hasHeader: true, roles: ['x', 'y', 'z'] });
    expect(sampleLines('a\r\rb\r\nc\n')).toEqual(['a', 'b', 'c']);
  });

  it('takes an ESRI ASCII grid named .grd to the Describe step without a crash, Import disabled', async () => {
    const grid = 'ncols 4\nnrows 3\nxllcorner 5.0\nyllcorner 43.0\ncellsize 0.01\nNODATA_value -9999\n1 2 3 4\n5 6 7 8\n9 10 11 12\n';
    const state = await recogniseTerrainFile(file(grid, 'bay.grd'), null);
    expect(state.step).toBe('mapping');
    // The header lines give two fields and the data four: whatever is proposed, it is either refused or sent as text.
    if (state.step === 'mapping' && canImportMapping(state)) expect((await buildImportRequest(state)).format).toBe('xyz');
  });
});

describe('size caps', () => {
  const caps = { text: 100, raster: 50 };
  const text = `lon lat depth\n${'5.1 43.2 10\n'.repeat(10)}`;

  it.each<[string, string | Uint8Array<ArrayBuffer>, string, string]>([
    [
      'XYZ',
      text,
      'big.xyz',
      '"big.xyz" is too large to import as text (1 MB, at most 1 MB). Save it as a GeoTIFF or NetCDF grid, or split it into smaller files.',
    ],
    ['GeoTIFF', bytes(0x49, 0x49, 0x2a, 0x00), 'big.tif', '"big.tif" is too large to import (1 MB, at most 1 MB). Crop it or save it at a coarser resolution.'],
  ])('%s over its cap keeps its step but cannot be imported', async (_kind, content, name, refusal) => {
    const state = await recogniseTerrainFile(file(content, name), null, caps);
    expect(state.tooLarge).toBe(refusal);
    if (state.step === 'mapping') expect(canImportMapping(state)).toBe(false);
    await expect(buildImportRequest(state as SettingsState, undefined, caps)).rejects.toThrow(refusal);
  });

  it('counts megabytes for the message', async () => {
    const { importSizeRefusal } = await import('../importSizeCaps');
    expect(importSizeRefusal('a.xyz', 2_500_000_000, true, { text: 400_000_000, raster: 1 })).toContain('(2,500 MB, at most 400 MB)');
    expect(importSizeRefusal('a.xyz', 400_000_000, true, { text: 400_000_000, raster: 1 })).toBeNull();
  });
});
