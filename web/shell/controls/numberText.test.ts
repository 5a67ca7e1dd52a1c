import { describe, expect, it } from 'vitest';
import { formatFieldNumber, parseLocaleNumber, rangePercent } from './numberText';

describe('parseLocaleNumber', () => {
  it.each([
    ['1 234,5', 1234.5],
    ['1\u00a0234,5', 1234.5],
    ['1\u202f234,5', 1234.5],
    ['1.234,5', 1234.5],
    ['1,234.5', 1234.5],
    ['12,5', 12.5],
    ['1,234', 1.234],
    ['1,2,3', null],
    ['1.2.3', null],
    ['1.234,5,6', null],
    ['\u22123', -3],
    [',5', 0.5],
    ['5.', 5],
    ['+7', 7],
    ['2E-3', 0.002],
    ['1e999', null],
    ['abc', null],
    ['', null],
    ['   ', null],
    ['.', null],
    ['1e', null],
    ['  -0,25  ', -0.25],
  ])('reads %j as %s', (text, want) => expect(parseLocaleNumber(text)).toBe(want));
});

describe('formatFieldNumber', () => {
  it.each([
    [0.1 + 0.2, '0.3'],
    [-0, '0'],
    [-1e-13, '-1e-13'],
    [1234.5, '1234.5'],
    [0.000001, '0.000001'],
    [0.0000001, '1e-7'],
    [1e20, '100000000000000000000'],
    [1e21, '1e+21'],
    [123456789012345, '123456789012000'],
    [Number.NaN, ''],
    [Number.POSITIVE_INFINITY, ''],
  ])('shows %s as %j', (value, want) => expect(formatFieldNumber(value)).toBe(want));
});

describe('rangePercent', () => {
  it.each([
    [5, 0, 10, '50%'],
    [1, 0, 3, '33.33%'],
    [4, 4, 4, '0%'],
    [12, 0, 10, '100%'],
    [-3, 0, 10, '0%'],
    [Number.NaN, 0, 10, '0%'],
    [2, 5, 1, '0%'],
  ])('places %s within %s..%s at %s', (v, min, max, want) => expect(rangePercent(v, min, max)).toBe(want));
});
