import { describe, expect, it } from 'vitest';
import { LineFields } from './lineFields';

const line = (text: string) => {
  const fields = new LineFields();
  // Read inside a longer text, as the log's lines are.
  const padded = `xx\n${text}\nyy`;
  fields.read(padded, 3, 3 + text.length);
  return fields;
};

describe('LineFields', () => {
  it('splits at commas and trims blanks around each field', () => {
    const fields = line(' LatLongObs ,\tTrue ,,last');
    expect(fields.count).toBe(4);
    expect([0, 1, 2, 3, 4].map((i) => fields.field(i))).toEqual(['LatLongObs', 'True', '', 'last', '']);
    expect(fields.is(1, 'True')).toBe(true);
    expect(fields.is(3, 'las')).toBe(false);
  });

  // Every form reads as Number reads it; an empty field and a non-number are NaN.
  it.each(['43.1000000', '-1200', '+5', '.5', '5.', '-0.000123', '0.1', '0.3', '5.9003318', '123456789012345', '1234567890123456789', '1e3', '1.5E-2', '0x10', 'Infinity'])(
    'reads %s as Number does',
    (text) => {
      expect(line(`a,${text}`).number(1)).toBe(Number(text));
    },
  );

  it.each(['', '-', '.', '1.2.3', 'abc', '12 3'])('reads %j as no number', (text) => {
    expect(line(`a,${text}`).number(1)).toBeNaN();
  });
});
