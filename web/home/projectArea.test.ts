import { describe, expect, it } from 'vitest';
import { formatAreaKm2, projectAreaKm2 } from './projectArea';
import { projectRow } from './testProjects';

const box = (latMin: number | null, latMax: number | null, lonMin: number | null, lonMax: number | null) =>
  projectRow({ id: 'p', bbox_min_lat: latMin, bbox_max_lat: latMax, bbox_min_lon: lonMin, bbox_max_lon: lonMax });

// One degree of latitude by one of longitude at the equator.
const DEGREE_SQUARE = 110.574 * 111.32;

describe('projectAreaKm2', () => {
  it.each([
    ['one degree square at the equator', box(-0.5, 0.5, 10, 11), DEGREE_SQUARE],
    ['across the antimeridian (170 to −170)', box(-0.5, 0.5, 170, -170), 20 * DEGREE_SQUARE],
    ['at 60° north, half as wide', box(59.5, 60.5, 0, 1), DEGREE_SQUARE * Math.cos((60 * Math.PI) / 180)],
  ])('%s', (_, project, expected) => {
    expect(projectAreaKm2(project)).toBeCloseTo(expected, 6);
  });

  it.each([
    ['a missing bound', box(null, 1, 0, 1)],
    ['no latitude span', box(1, 1, 0, 1)],
    ['inverted latitudes', box(2, 1, 0, 1)],
    ['no longitude span', box(0, 1, 5, 5)],
    ['bounds past the pole (corrupt extent)', box(89, 93, 0, 1)],
  ])('is null with %s', (_, project) => {
    expect(projectAreaKm2(project)).toBeNull();
  });
});

describe('formatAreaKm2', () => {
  it.each([
    [0.04, '0.0'],
    [0.44, '0.4'],
    [9.94, '9.9'],
    [9.96, '10.0'],
    [10, '10'],
    [12_265.4, '12,265'],
    [0, '0'],
  ])('%d km² reads %s', (area, text) => {
    expect(formatAreaKm2(area)).toBe(text);
  });
});
