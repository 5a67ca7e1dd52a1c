import { describe, expect, it } from 'vitest';
import { DEFAULT_LENS, lensPixel } from './lensShader';

const grey = (value: number) => () => [value, value, value] as [number, number, number];
const gradient = (u: number, v: number): [number, number, number] => [u, v, 0.5];
const still = { ...DEFAULT_LENS, grain: 0 };
const tone = (x: number) => Math.pow(Math.min(Math.max((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0), 1), 1 / 2.2);

describe('lens formula', () => {
  it.each([
    ['the centre is only tone-mapped', grey(0.4), 0.5, 0.5, still, tone(0.4)],
    ['exposure doubles the input', grey(0.2), 0.5, 0.5, { ...still, exposition: 2 }, tone(0.4)],
    ['a corner falls outside the barrel and goes black', grey(0.4), 0, 0, still, 0],
    ['without the lens the corner keeps its colour, no vignette', grey(0.4), 0.001, 0.001, { ...still, objectif: 0 }, tone(0.4)],
  ])('%s', (_, source, u, v, lens, expected) => {
    expect(lensPixel(source, u, v, lens)[1]).toBeCloseTo(expected, 6);
  });

  it('darkens towards the rim and splits red from blue there', () => {
    const [, g] = lensPixel(gradient, 0.9, 0.5, still);
    const straight = lensPixel(gradient, 0.9, 0.5, { ...still, aberration: 0, vignette: 0 });
    expect(g).toBeLessThan(straight[1]);
    // Red is read further out than green, blue further in: on a left-to-right ramp red is brighter.
    const fringe = lensPixel(gradient, 0.9, 0.5, { ...still, vignette: 0 });
    expect(fringe[0]).toBeGreaterThan(straight[0]);
  });

  it('adds grain that changes with time', () => {
    const a = lensPixel(grey(0.4), 0.3, 0.7, DEFAULT_LENS);
    const b = lensPixel(grey(0.4), 0.3, 0.7, { ...DEFAULT_LENS, temps: 0.37 });
    expect(a[0]).not.toBeCloseTo(b[0], 4);
    expect(Math.abs(a[0] - lensPixel(grey(0.4), 0.3, 0.7, still)[0])).toBeLessThanOrEqual(0.0275);
  });
});
