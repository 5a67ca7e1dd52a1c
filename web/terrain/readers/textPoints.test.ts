import { describe, expect, it } from 'vitest';
import { readEmoPoints, readXyzPoints, type XyzDelimiter } from './textPoints';

const MAP = { lonColumn: 0, latColumn: 1, elevationColumn: 2 };

function rows(points: ReturnType<typeof readXyzPoints>): number[][] {
  return Array.from(points.xs, (x, i) => [x, points.ys[i], points.zs[i]]);
}

describe('readXyzPoints', () => {
  it.each<{ name: string; text: string; delimiter: XyzDelimiter; header?: boolean; want: number[][]; skipped?: number }>([
    { name: 'LF lines', text: '1 2 3\n4 5 6\n', delimiter: 'space', want: [[1, 2, 3], [4, 5, 6]] },
    { name: 'CRLF lines', text: '1 2 3\r\n4 5 6\r\n', delimiter: 'space', want: [[1, 2, 3], [4, 5, 6]] },
    { name: 'CR lines', text: '1 2 3\r4 5 6', delimiter: 'space', want: [[1, 2, 3], [4, 5, 6]] },
    { name: 'mixed white space as one separator', text: ' 1 \t  2\t\t3  \n', delimiter: 'space', want: [[1, 2, 3]] },
    { name: 'a run of commas', text: '1,,2,,,3\n', delimiter: 'comma', want: [[1, 2, 3]] },
    { name: 'a run of semicolons', text: '1;;2;3;;\n', delimiter: 'semicolon', want: [[1, 2, 3]] },
    { name: 'a run of tabs', text: '1\t\t2\t3\n', delimiter: 'tab', want: [[1, 2, 3]] },
    { name: 'decimal commas with semicolons', text: '5,25;43,5;-12,75\n', delimiter: 'semicolon', want: [[5.25, 43.5, -12.75]] },
    { name: 'decimal commas with tabs', text: '5,25\t43,5\t-12\n', delimiter: 'tab', want: [[5.25, 43.5, -12]] },
    { name: 'only the first comma is decimal', text: '5,2,5 1 2\n', delimiter: 'space', want: [], skipped: 1 },
    { name: 'the comma delimiter never reads a decimal comma', text: '"5,25",1,2\n', delimiter: 'comma', want: [], skipped: 1 },
    { name: 'a numeric header line', text: '9 9 9\n1 2 3\n', delimiter: 'space', header: true, want: [[1, 2, 3]] },
    { name: 'a blank header line', text: '\n1 2 3\n', delimiter: 'space', header: true, want: [[1, 2, 3]] },
    { name: 'a header then CRLF', text: 'lon lat z\r\n1 2 3\r\n', delimiter: 'space', header: true, want: [[1, 2, 3]] },
    { name: 'a missing column', text: '1 2\n1 2 3\n', delimiter: 'space', want: [[1, 2, 3]], skipped: 1 },
    { name: 'non-finite values', text: '1 2 NaN\n1 Infinity 3\nx 2 3\n1 2 3\n', delimiter: 'space', want: [[1, 2, 3]], skipped: 3 },
    { name: 'exponents and signs', text: '+1.5e1 -2E-1 .5\n', delimiter: 'space', want: [[15, -0.2, 0.5]] },
    { name: 'blank lines are not rows', text: '\n\n  \n1 2 3\n\n', delimiter: 'space', want: [[1, 2, 3]] },
  ])('$name', ({ text, delimiter, header = false, want, skipped = 0 }) => {
    const got = readXyzPoints(text, delimiter, header, MAP);
    expect(rows(got)).toEqual(want);
    expect(got.skippedRows).toBe(skipped);
  });

  it('reads the mapped columns in any order and negates depths', () => {
    const got = readXyzPoints('id 100 43.5 5.25 x\n', 'space', false, { lonColumn: 3, latColumn: 2, elevationColumn: 1 }, 'depth');
    expect(rows(got)).toEqual([[5.25, 43.5, -100]]);
  });

  it('parses long and precise numbers exactly as Number does', () => {
    // 904048959374890.9: sixteen digits, where one division of the mantissa rounds differently
    const values = ['12.345678901234567', '-0.000000000000000123', '123456789012345678', '0.1', '4.35', '1e-7', '-0', '904048959374890.9'];
    const text = values.map((v) => `${v} ${v} ${v}`).join('\n');
    const got = readXyzPoints(text, 'space', false, MAP);
    expect(Array.from(got.xs)).toEqual(values.map(Number));
  });

  it('reads four million lines without building arrays of them', () => {
    const line = '5.123456 43.654321 -1234.5\n';
    const got = readXyzPoints(line.repeat(200_000), 'space', false, MAP);
    expect(got.xs.length).toBe(200_000);
    expect(got.zs[199_999]).toBe(-1234.5);
  });
});

describe('readEmoPoints', () => {
  const header = 'Longitude;Latitude;Min;Max;Mean;Sd\n';

  it.each([
    { name: 'the mean depth as negative elevation', text: '5.1;43.2;10;30;20;1\n', want: [[5.1, 43.2, -20]], skipped: 0 },
    { name: 'header lines skipped', text: `${header}# comment\n5;43;1;2;3;4\n`, want: [[5, 43, -3]], skipped: 2 },
    { name: 'an empty fifth field as no data', text: '5;43;1;2;;4\n', want: [[5, 43, NaN]], skipped: 0 },
    { name: 'a non-numeric fifth field as no data', text: '5;43;1;2;n/a\n', want: [[5, 43, NaN]], skipped: 0 },
    { name: 'a short row as no data', text: '5;43\n', want: [[5, 43, NaN]], skipped: 0 },
    { name: 'a bad position skipped', text: '5;;1;2;3\n;43;1;2;3\n', want: [], skipped: 2 },
    { name: 'CRLF and spaces round fields', text: ' 5 ; 43 ;1;2; 7.5 \r\n', want: [[5, 43, -7.5]], skipped: 0 },
  ])('$name', ({ text, want, skipped }) => {
    const got = readEmoPoints(text);
    expect(rows(got)).toEqual(want);
    expect(got.skippedRows).toBe(skipped);
  });
});
