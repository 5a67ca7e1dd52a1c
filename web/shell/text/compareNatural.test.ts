import { describe, expect, it } from 'vitest';
import { compareNatural } from './compareNatural';

describe('compareNatural', () => {
  it.each([
    { a: 'Dive 2', b: 'Dive 10', order: -1 },
    { a: 'Dive 10', b: 'Dive 9', order: 1 },
    { a: 'Point 007', b: 'Point 7', order: 0 },
    { a: 'dive 03', b: 'DIVE 3', order: 0 },
    { a: 'Étang', b: 'etang', order: 0 },
    { a: 'Anse', b: 'Baie', order: -1 },
    { a: 'Zone B', b: 'zone a', order: 1 },
  ])('$a against $b', ({ a, b, order }) => {
    expect(Math.sign(compareNatural(a, b))).toBe(order);
    expect(Math.sign(compareNatural(b, a))).toBe(-order || 0);
  });

  it('sorts a list of names as a crew reads them', () => {
    const names = ['Dive 10', 'dive 2', 'Dive 1', 'Éboulis', 'anchor', 'Dive 2b'];
    expect([...names].sort(compareNatural)).toEqual(['anchor', 'Dive 1', 'dive 2', 'Dive 2b', 'Dive 10', 'Éboulis']);
  });
});
