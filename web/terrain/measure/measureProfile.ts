import { sampleTerrainElevation } from '../heightLookup';
import type { HeightGrid } from '../terrainTypes';
import type { MeasureFrame } from './measureFrame';
import type { MeasurementPoint, ProfileResult, ProfileSample } from './measurementTypes';
import { horizontalDistance, trueElevation } from './pointGeometry';

export const MIN_PROFILE_STEPS = 50;
export const MAX_PROFILE_STEPS = 2000;

/** The number of steps n; a profile holds n + 1 samples, A first and B last. */
export function profileSampleCount(lengthMeters: number, resolutionMeters: number): number {
  if (!(lengthMeters > 0) || !(resolutionMeters > 0)) return MIN_PROFILE_STEPS;
  return Math.min(Math.max(Math.round(lengthMeters / resolutionMeters), MIN_PROFILE_STEPS), MAX_PROFILE_STEPS);
}

/** A scene height (frame y) under (x, z) where the terrain has none, such as the context surface's. */
export type HeightFallback = (x: number, z: number) => number | null;

/** Samples hold true elevations: the terrain's node elevations, the ends' and the fallback's through the frame. */
export function measureProfile(
  a: MeasurementPoint,
  b: MeasurementPoint,
  grid: HeightGrid,
  resolutionMeters: number,
  frame: MeasureFrame,
  fallback?: HeightFallback,
): ProfileResult {
  const length = horizontalDistance(a, b);
  const n = profileSampleCount(length, resolutionMeters);
  const samples: ProfileSample[] = new Array(n + 1);
  const dx = b.localX - a.localX;
  const dz = b.localZ - a.localZ;
  const start = trueElevation(a, frame);
  const end = trueElevation(b, frame);
  const beside = (x: number, z: number) => {
    const y = fallback?.(x, z) ?? null;
    return y === null ? null : frame.elevationOf(x, y, z);
  };
  samples[0] = { distanceMeters: 0, elevationMeters: start, localX: a.localX, localZ: a.localZ };
  for (let i = 1; i < n; i += 1) {
    const t = i / n;
    const x = a.localX + dx * t;
    const z = a.localZ + dz * t;
    const elevation = sampleTerrainElevation(grid, x, z) ?? beside(x, z);
    samples[i] = { distanceMeters: length * t, elevationMeters: elevation, localX: x, localZ: z };
  }
  samples[n] = { distanceMeters: length, elevationMeters: end, localX: b.localX, localZ: b.localZ };

  let min = Infinity;
  let max = -Infinity;
  let maxSlope = 0;
  let slopeSum = 0;
  let slopes = 0;
  let previous: ProfileSample | null = null;
  for (const s of samples) {
    if (s.elevationMeters === null) continue;
    min = Math.min(min, s.elevationMeters);
    max = Math.max(max, s.elevationMeters);
    // Across a gap the slope runs from the last sample that had a height.
    if (previous && s.distanceMeters - previous.distanceMeters > 1e-9) {
      const slope = (Math.atan2(Math.abs(s.elevationMeters - previous.elevationMeters!), s.distanceMeters - previous.distanceMeters) * 180) / Math.PI;
      maxSlope = Math.max(maxSlope, slope);
      slopeSum += slope;
      slopes += 1;
    }
    previous = s;
  }
  return {
    lengthMeters: length,
    startElevationMeters: start,
    endElevationMeters: end,
    minElevationMeters: Number.isFinite(min) ? min : start,
    maxElevationMeters: Number.isFinite(max) ? max : start,
    maxSlopeDegrees: maxSlope,
    averageSlopeDegrees: slopes > 0 ? slopeSum / slopes : 0,
    samples,
  };
}

/** The samples that have a height, as points for drawing the profile in the scene (at their frame heights). */
export function profileDrawPoints(profile: Pick<ProfileResult, 'samples'>, frame: Pick<MeasureFrame, 'heightAt'>): MeasurementPoint[] {
  return profile.samples
    .filter((s) => s.elevationMeters !== null && Number.isFinite(s.elevationMeters))
    .map((s) => ({ lat: 0, lon: 0, elevation: frame.heightAt(s.localX, s.localZ, s.elevationMeters as number), localX: s.localX, localZ: s.localZ }));
}
