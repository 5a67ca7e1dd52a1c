import { describe, expect, it } from 'vitest';
import { fromByteArray, toByteArray } from './bytes';

describe('byte arrays', () => {
  const everyByte = Uint8Array.from({ length: 256 }, (_, i) => i);

  it('round-trips every byte value', () => {
    const numbers = toByteArray(everyByte);
    expect(numbers).toEqual(Array.from({ length: 256 }, (_, i) => i));
    expect(fromByteArray(numbers)).toEqual(everyByte);
  });

  it.each([
    { name: 'an ArrayBuffer', input: everyByte.buffer.slice(10, 13), expected: [10, 11, 12] },
    { name: 'a view into part of a larger buffer', input: everyByte.subarray(200, 203), expected: [200, 201, 202] },
    { name: 'a DataView', input: new DataView(everyByte.buffer, 254, 2), expected: [254, 255] },
    { name: 'an empty array', input: new Uint8Array(0), expected: [] },
  ])('reads only the bytes of $name', ({ input, expected }) => {
    expect(toByteArray(input)).toEqual(expected);
  });

  it('survives JSON both ways for a 5 MB payload', () => {
    const size = 5 * 1024 * 1024;
    const payload = new Uint8Array(size);
    for (let i = 0; i < size; i++) {
      payload[i] = (i * 31 + (i >>> 8)) & 0xff;
    }
    const numbers = toByteArray(payload);
    expect(numbers).toHaveLength(size);
    const back = fromByteArray(JSON.parse(JSON.stringify(numbers)) as number[]);
    expect(back.length).toBe(size);
    expect(back.findIndex((value, i) => value !== payload[i])).toBe(-1);
  });
});
