import { describe, expect, it } from 'vitest';
import { numberField } from './fields';

describe('a number field', () => {
  it.each([
    ['274.07', 274.07],
    ['-0.3', -0.3],
    ['+5', 5],
    ['005.5', 5.5],
    ['.5', 0.5],
    ['5.', 5],
    ['1e3', 1000],
    ['-2.5E-1', -0.25],
    ['123456789.0123456789', 123456789.0123456789],
    ['0.1', 0.1],
    ['9007199254740993', 9007199254740993],
    ['', undefined],
    ['.', undefined],
    ['-', undefined],
    ['1e', undefined],
    ['1e400', undefined],
    ['0x10', undefined],
    ['Infinity', undefined],
    ['NaN', undefined],
    [' 5', undefined],
    ['5 ', undefined],
    ['1.2.3', undefined],
    ['1,5', undefined],
  ])('%j reads as %s', (text, value) => {
    expect(numberField([text], 0)).toBe(value);
  });

  it('reads exactly what Number reads for every plain decimal it accepts', () => {
    let seed = 12345;
    const next = () => (seed = (seed * 1103515245 + 12345) % 2 ** 31) / 2 ** 31;
    for (let i = 0; i < 20_000; i++) {
      const text = (next() * 10 ** Math.floor(next() * 8) * (next() < 0.5 ? -1 : 1)).toFixed(Math.floor(next() * 8));
      expect(numberField([text], 0)).toBe(Number(text));
    }
  });
});
