import { describe, expect, it } from 'vitest';
import { utmZoneOf } from './utmZoneOf';

describe('utmZoneOf', () => {
  it.each([
    [-3.7, 43.4, 30, 'N'],
    [-180, 10, 1, 'N'],
    [180, 10, 1, 'N'], // wraps to -180
    [179.99, -10, 60, 'S'],
    [-181, 0, 60, 'N'], // wraps to 179
    [361, 0, 31, 'N'],
    [5, 60, 32, 'N'], // south-west Norway
    [2.9, 60, 31, 'N'],
    [12, 60, 33, 'N'],
    [5, 64, 31, 'N'], // the exception stops at 64 N
    [8.9, 78, 31, 'N'], // Svalbard
    [9, 78, 33, 'N'],
    [21, 78, 35, 'N'],
    [33, 78, 37, 'N'],
    [42, 78, 38, 'N'],
    [5, 84, 31, 'N'],
    [0, -0.1, 31, 'S'],
  ])('%f, %f is zone %i%s', (lon, lat, zone, hemisphere) => {
    expect(utmZoneOf(lon, lat)).toEqual({ zone, hemisphere });
  });
});
