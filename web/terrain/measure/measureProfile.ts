import { sampleTerrainHeight } from '../heightLookup';
import type { HeightGrid } from '../terrainTypes';
import type { MeasurementPoint, ProfileResult, ProfileSample } from './measurementTypes';
import { horizontalDistance } from './pointGeometry';

export const MIN_PROFILE_STEPS = 50;
export const MAX_PROFILE_STEPS = 2000;

/** The number of steps n; a profile holds n + 1 samples, A first and B last. */
export function profileSampleCount(lengthMeters: number, resolutionMeters: number): number {
  if (!(lengthMeters > 0) || !(resolutionMeters > 0)) return MIN_PROFILE_STEPS;
  return Math.min(Math.max(Math.round(lengthMeters / resolutionMeters), MIN_PROFILE_STEPS), MAX_PROFILE_STEPS);
}

export type HeightFallback = (x: number, z: number) => number | null;

export function measureProfile(
  a: MeasurementPoint,
  b: MeasurementPoint,
  grid: HeightGrid,
  resolutionMeters: number,
  fallback?: HeightFallback,
): ProfileResult {
  const length = horizontalDistance(a, b);
  const n = profileSampleCount(length, resolutionMeters);
  const samples: ProfileSample[] = new Array(n + 1);
  const dx = b.localX - a.localX;
  const dz = b.localZ - a.localZ;
  samples[0] = { distanceMeters: 0, elevationMeters: a.elevation, localX: a.localX, localZ: a.localZ };
  for (let i = 1; i < n; i += 1) {
    const t = i / n;
    const x = a.localX + dx * t;
    const z = a.localZ + dz * t;
    const height = sampleTerrainHeight(grid, x, z) ?? fallback?.(x, z) ?? null;
    samples[i] = { distanceMeters: length * t, elevationMeters: height, localX: x, localZ: z };
  }
  samples[n] = { distanceMeters: length, elevationMeters: b.elevation, localX: b.localX, localZ: b.localZ };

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
    startElevationMeters: a.elevation,
    endElevationMeters: b.elevation,
    minElevationMeters: Number.isFinite(min) ? min : a.elevation,
    maxElevationMeters: Number.isFinite(max) ? max : a.elevation,
    maxSlopeDegrees: maxSlope,
    averageSlopeDegrees: slopes > 0 ? slopeSum / slopes : 0,
    samples,
  };
}

/** The samples that have a height, as points for drawing the profile in the scene. */
export function profileDrawPoints(profile: Pick<ProfileResult, 'samples'>): MeasurementPoint[] {
  return profile.samples
    .filter((s) => s.elevationMeters !== null && Number.isFinite(s.elevationMeters))
    .map((s) => ({ lat: 0, lon: 0, elevation: s.elevationMeters as number, localX: s.localX, localZ: s.localZ }));
}
