import { describe, expect, it } from 'vitest';
import { hitPin, isDrag } from './hoverHit';
import { cutLabel, PIN_STYLES, pinState } from './pinStyles';

// One unit per character: the cut is easy to check by eye.
const measure = (s: string) => Array.from(s).length;

describe('cutLabel', () => {
  it.each([
    ['fits as it is', 'Reef', 10, 'Reef'],
    ['exactly at the width', 'abcdefghij', 10, 'abcdefghij'],
    ['the longest prefix that fits with the ellipsis', 'abcdefghijk', 10, 'abcdefghi…'],
    ['only the ellipsis when nothing else fits', 'abcdef', 1, '…'],
    ['never splits a character outside the basic plane', '🐟🐟🐟🐟🐟', 3, '🐟🐟…'],
  ])('%s', (_, text, width, expected) => {
    expect(cutLabel(text, width, measure)).toBe(expected);
  });

  it('halves: a long name is measured a logarithmic number of times', () => {
    let calls = 0;
    cutLabel('x'.repeat(1000), 100, (s) => {
      calls += 1;
      return measure(s);
    });
    expect(calls).toBeLessThanOrEqual(12);
  });
});

describe('pin states', () => {
  it.each([
    [false, false, 'repos', 6],
    [false, true, 'survol', 7],
    [true, false, 'choisi', 5],
    [true, true, 'choisiSurvol', 5.5],
  ] as const)('selected %s, hovered %s → %s', (selected, hovered, state, radius) => {
    expect(pinState(selected, hovered)).toBe(state);
    expect(PIN_STYLES[state].radius).toBe(radius);
  });

  it('rings the selected states with a darker halo', () => {
    expect(PIN_STYLES.choisi.outer).toEqual({ radius: 9.5, colour: 'rgba(255, 255, 255, 0.95)' });
    expect(PIN_STYLES.choisiSurvol.outer).toEqual({ radius: 10.5, colour: '#ffffff' });
    expect([PIN_STYLES.repos.halo, PIN_STYLES.choisi.halo]).toEqual(['rgba(0, 0, 0, 0.4)', 'rgba(0, 0, 0, 0.45)']);
  });
});

describe('hover hit test', () => {
  const pins = [
    { id: 'a', x: 100, y: 100 },
    { id: 'b', x: 112, y: 100 },
    { id: 'c', x: 300, y: 300 },
  ];
  it.each([
    ['on a pin', 300, 300, 'c'],
    ['the nearer of two', 104, 100, 'a'],
    ['the one drawn later when equally near', 106, 100, 'b'],
    ['at the edge of the hit radius', 311, 300, 'c'],
    ['just outside it', 312, 300, null],
    ['nowhere near', 500, 500, null],
  ])('%s', (_, x, y, expected) => {
    expect(hitPin(pins, x, y)).toBe(expected);
  });
});

describe('drag threshold', () => {
  it.each([
    [{ x: 3, y: 0 }, false],
    [{ x: 2, y: 2 }, false],
    [{ x: 4, y: 0 }, true],
    [{ x: 0, y: -4 }, true],
  ])('a move of %o starts a drag: %s', (to, drag) => {
    expect(isDrag({ x: 0, y: 0 }, to)).toBe(drag);
  });
});
