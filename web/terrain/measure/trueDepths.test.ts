import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import type { ElevationGrid } from '../elevationGrid';
import { sampleTerrainHeight } from '../heightLookup';
import type { TerrainMeta } from '../terrainTypes';
import { tileElevationGrid } from '../tiler/tileElevationGrid';
import { measureFrameOf } from './measureFrame';
import { measureDistance, measureLocalSlope, measureSlope } from './measureKinds';
import { measureProfile, profileDrawPoints } from './measureProfile';
import type { MeasurementPoint } from './measurementTypes';

// A seabed sloping down 1 m per 100 m eastwards, 20 km wide, whose west edge lies 40 km east of the
// frame origin: there the frame drops some 125 m to 250 m below the tangent plane.
const STEP = 0.002;
const WIDTH = 101;
const west = 5.5;
const origin = { lon: 5, lat: 43.1, elevation: 0 };
const projector = createEnuProjector(origin);
const metresPerDegree = 111_320 * Math.cos((43.1 * Math.PI) / 180);
const trueAt = (lon: number) => -100 - ((lon - west) * metresPerDegree) / 100;

const elevations = new Float32Array(WIDTH * WIDTH);
for (let r = 0; r < WIDTH; r++) for (let c = 0; c < WIDTH; c++) elevations[r * WIDTH + c] = trueAt(west + c * STEP);
const grid: ElevationGrid = {
  width: WIDTH, height: WIDTH, elevations, lonMin: west, lonMax: west + (WIDTH - 1) * STEP, latMin: 43, latMax: 43 + (WIDTH - 1) * STEP,
  resolutionLonDeg: STEP, resolutionLatDeg: STEP, sourceCrs: 'EPSG:4326', sourceFileName: 'slope.tif',
};
let meta: TerrainMeta | undefined;
tileElevationGrid(grid, origin, { meta: (m) => (meta = m), chunk() {} });
const { heightGrid, resolutionMeters } = meta!;
const frame = measureFrameOf(projector);

/** A picked point on the seabed at (lon, lat), stored as the tool stores it: its frame height. */
function picked(lon: number, lat: number): MeasurementPoint {
  const [x, y, z] = projector.toSceneLocal(lon, lat, trueAt(lon));
  return { lat, lon, localX: x, localZ: z, elevation: y };
}

describe('measurements far from the frame origin read true depths', () => {
  const a = picked(west + 0.02, 43.1);
  const b = picked(west + 0.16, 43.1);
  const drop = trueAt(west + 0.16) - trueAt(west + 0.02);

  it('tells the frame heights apart from the depths', () => {
    // what the old reading of y would have shown instead
    expect(a.elevation).toBeLessThan(trueAt(west + 0.02) - 100);
    expect(b.elevation - a.elevation).toBeLessThan(drop - 40);
  });

  it.each([
    { name: 'a depth difference', got: () => measureDistance(a, b, frame).depthDifferenceMeters, want: Math.abs(drop) },
    { name: 'an elevation difference', got: () => measureSlope(a, b, frame).elevationDifferenceMeters, want: drop },
    { name: 'a slope', got: () => measureSlope(a, b, frame).slopeDegrees, want: (Math.atan(Math.abs(drop) / measureSlope(a, b, frame).horizontalMeters) * 180) / Math.PI },
    { name: 'a local slope', got: () => measureLocalSlope(a, heightGrid, resolutionMeters, frame)!.slopeDegrees, want: (Math.atan(0.01) * 180) / Math.PI },
    { name: 'a local depth', got: () => measureLocalSlope(a, heightGrid, resolutionMeters, frame)!.elevationMeters, want: trueAt(west + 0.02) },
  ])('gives $name', ({ got, want }) => {
    expect(got()).toBeCloseTo(want, 1);
  });

  it('profiles the slope at its true depths and draws it on the seabed', () => {
    const profile = measureProfile(a, b, heightGrid, resolutionMeters, frame);
    const length = profile.lengthMeters;
    for (const s of profile.samples) {
      expect(s.elevationMeters!).toBeCloseTo(trueAt(west + 0.02) + (drop * s.distanceMeters) / length, 0);
    }
    expect(profile.startElevationMeters).toBeCloseTo(trueAt(west + 0.02), 1);
    expect(profile.endElevationMeters).toBeCloseTo(trueAt(west + 0.16), 1);
    expect(profile.maxElevationMeters - profile.minElevationMeters).toBeCloseTo(Math.abs(drop), 0);
    // the frame's own tilt here (some 0.4°) is no slope
    expect(profile.averageSlopeDegrees).toBeCloseTo((Math.atan(0.01) * 180) / Math.PI, 1);
    expect(profile.maxSlopeDegrees).toBeLessThan(0.8);
    // drawn back at the frame heights of the seabed it crosses
    for (const p of profileDrawPoints(profile, frame)) expect(p.elevation).toBeCloseTo(sampleTerrainHeight(heightGrid, p.localX, p.localZ)!, 0);
  });

  it('falls back to a frame height beside the terrain, read as a depth', () => {
    const beyond = { ...b, localX: b.localX + 40_000 };
    const fallbackDepth = -321;
    const profile = measureProfile(a, beyond, heightGrid, resolutionMeters, frame, (x, z) => frame.heightAt(x, z, fallbackDepth));
    const last = profile.samples[profile.samples.length - 2];
    expect(last.elevationMeters).toBeCloseTo(fallbackDepth, 3);
  });
});
