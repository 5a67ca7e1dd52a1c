// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { gridWgs84Points as referenceGrid } from '../../../tests/terrain/referenceReaders/gridFromPoints';
import { readEmoPoints as referenceEmo, readXyzPoints as referenceXyz } from '../../../tests/terrain/referenceReaders/textPoints';
import { gridWgs84Points } from './gridFromPoints';
import { readEmoPoints, readXyzPoints, type TextPoints } from './textPoints';

// made by tests/fixtures/terrain/xyz/make_fixtures.mjs
const fixture = (name: string) => readFileSync(new URL(`../../../tests/fixtures/terrain/xyz/${name}`, import.meta.url), 'utf8');
const xyz = { lonColumn: 0, latColumn: 1, elevationColumn: 2 };

const bytes = (a: ArrayBufferView) => Buffer.from(a.buffer, a.byteOffset, a.byteLength);
function expectSamePoints(got: TextPoints, want: TextPoints) {
  expect(got.skippedRows).toBe(want.skippedRows);
  for (const key of ['xs', 'ys', 'zs'] as const) expect(bytes(got[key]).equals(bytes(want[key]))).toBe(true);
}

describe('the one-pass text readers against the readers before', () => {
  it.each([
    { file: 'multibeam_semicolon.xyz', read: (t: string) => readXyzPoints(t, 'semicolon', true, xyz, 'depth'), before: (t: string) => referenceXyz(t, 'semicolon', true, xyz, 'depth') },
    { file: 'gridded_tab.xyz', read: (t: string) => readXyzPoints(t, 'tab', false, xyz), before: (t: string) => referenceXyz(t, 'tab', false, xyz) },
    { file: 'gridded_tab.xyz', read: (t: string) => readXyzPoints(t, 'space', false, { lonColumn: 2, latColumn: 0, elevationColumn: 1 }), before: (t: string) => referenceXyz(t, 'space', false, { lonColumn: 2, latColumn: 0, elevationColumn: 1 }) },
    { file: 'track.xyz', read: (t: string) => readXyzPoints(t, 'comma', true, xyz, 'depth'), before: (t: string) => referenceXyz(t, 'comma', true, xyz, 'depth') },
    { file: 'emodnet.emo', read: readEmoPoints, before: referenceEmo },
  ])('$file reads and grids bit for bit', ({ file, read, before }) => {
    const text = fixture(file);
    const got = read(text);
    const want = before(text);
    expectSamePoints(got, want);
    const { replacedPoints: _, ...grid } = gridWgs84Points(got, file);
    const wantGrid = referenceGrid(want, file);
    expect({ ...grid, elevations: bytes(grid.elevations).toString('hex') }).toEqual({ ...wantGrid, elevations: bytes(wantGrid.elevations).toString('hex') });
  });

  it('reads line ends, blanks and odd fields as before', () => {
    const text = 'h1 h2 h3\r\n\r\n 5,5 43,1 -10 \r6 43,2 x\n7\t43.3\t-12,5\n\u00a08 43.4 -13\u00a0\n9 43.5';
    expectSamePoints(readXyzPoints(text, 'space', true, xyz), referenceXyz(text, 'space', true, xyz));
    const commas = 'a,b,c\n1, ,2,3\n1,,2,3\n,4,5,6\n7,8,9';
    expectSamePoints(readXyzPoints(commas, 'comma', false, xyz), referenceXyz(commas, 'comma', false, xyz));
  });

  it.each(['space', 'comma', 'tab', 'semicolon'] as const)('reads scrambled %s lines as before', (delimiter) => {
    // tokens real exports hold, joined by every separator the readers meet
    const own = { space: ' ', comma: ',', tab: '\t', semicolon: ';' }[delimiter];
    const tokens = ['5.25', '-43,5', '+7', '.5', '5.', '-', '1e3', '12345678901234567', '0', 'NaN', 'x', '', ' ', '\u00a0', '-0.000001', '1.2.3', '42.125', '-3.5', '17'];
    const separators = [own, own, own, own + own, ` ${own}`, `${own} `, ' ', '\t', ',', ';', '\u2003'];
    const breaks = ['\n', '\r\n', '\r', '\n\n'];
    let seed = 3;
    const pick = <T,>(list: T[]) => list[(seed = (seed * 48271) % 2147483647) % list.length];
    let text = '';
    for (let line = 0; line < 3000; line++) {
      const fields = 1 + (line % 5);
      for (let f = 0; f < fields; f++) text += (f ? pick(separators) : pick(['', ' ', '\t'])) + pick(tokens);
      text += pick([' ', '', ',', '']) + pick(breaks);
    }
    for (const mapping of [xyz, { lonColumn: 2, latColumn: 0, elevationColumn: 1 }, { lonColumn: 1, latColumn: 3, elevationColumn: 0 }]) {
      for (const header of [false, true]) {
        const got = readXyzPoints(text, delimiter, header, mapping);
        expectSamePoints(got, referenceXyz(text, delimiter, header, mapping));
        expect(got.xs.length).toBeGreaterThan(20);
      }
    }
  });

  it('reads a text of many blocks, some not ASCII, as before', () => {
    // over a megabyte: lines cut into blocks, one with a wide space, some fields only Number() reads, CRLF ends
    let text = '';
    for (let r = 0; r < 400; r++) {
      for (let c = 0; c < 120; c++) text += `${(5 + c * 0.001).toFixed(6)}${r === 150 && c === 7 ? '\u00a0' : ' '}${(43 + r * 0.001).toFixed(6)} ${c === 3 ? (-20 - r).toExponential() : (-20 - c - r / 7).toFixed(2)}\r\n`;
    }
    expect(text.length).toBeGreaterThan(4 << 18);
    for (const header of [false, true]) expectSamePoints(readXyzPoints(text, 'space', header, xyz), referenceXyz(text, 'space', header, xyz));
  });

  it.each([
    { order: 'row by row', list: (cells: number[][]) => cells },
    { order: 'column by column', list: (cells: number[][]) => [...cells].sort((a, b) => a[0] - b[0] || a[1] - b[1]) },
    { order: 'with gaps and repeated points', list: (cells: number[][]) => cells.filter((_, i) => i % 37 !== 5).flatMap((p, i) => (i % 53 === 0 ? [p, p] : [p])) },
    { order: 'shuffled', list: (cells: number[][]) => cells.map((p, i) => ({ p, k: (i * 7919) % 5003 })).sort((a, b) => a.k - b.k).map((e) => e.p) },
  ])('grids points $order as before', ({ list }) => {
    // 1,500 columns: the table of distinct values grows past its first sizes
    const cells: number[][] = [];
    for (let r = 0; r < 6; r++) for (let c = 0; c < 1500; c++) cells.push([5 + c * 0.0005, 43 + r * 0.0005, -100 - ((c * 31 + r * 17) % 23)]);
    const ordered = list(cells);
    const got = { xs: Float64Array.from(ordered, (p) => p[0]), ys: Float64Array.from(ordered, (p) => p[1]), zs: Float64Array.from(ordered, (p) => p[2]), skippedRows: 0 };
    const { replacedPoints: _, ...grid } = gridWgs84Points(got, 'g.xyz');
    const want = referenceGrid(got, 'g.xyz');
    expect({ ...grid, elevations: bytes(grid.elevations).toString('hex') }).toEqual({ ...want, elevations: bytes(want.elevations).toString('hex') });
  });
});
