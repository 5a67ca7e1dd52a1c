import { describe, expect, it } from 'vitest';
import { insertionSort } from './insertionSort';

describe('insertionSort', () => {
  const byValue = (a: { v: number }, b: { v: number }) => a.v - b.v;
  it.each([
    { name: 'empty', values: [] },
    { name: 'one', values: [4] },
    { name: 'sorted', values: [1, 2, 3, 5, 8] },
    { name: 'reversed', values: [9, 7, 4, 2, 0] },
    { name: 'two swapped neighbours', values: [1, 3, 2, 4, 5] },
    { name: 'ties keep their order', values: [2, 1, 2, 1, 2] },
    { name: 'scattered', values: [5, -1, 12, 0, 7, 7, 3, -8, 44, 1] },
  ])('sorts as Array.prototype.sort does: $name', ({ values }) => {
    const items = values.map((v, i) => ({ v, i }));
    const list = [...items];
    insertionSort(list, byValue);
    expect(list).toEqual([...items].sort(byValue));
  });
});
