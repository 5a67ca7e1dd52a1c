import type { MeasureFrame } from './measureFrame';
import type { MeasurementPoint } from './measurementTypes';

type Scene = Pick<MeasurementPoint, 'localX' | 'localZ' | 'elevation'>;

export const horizontalDistance = (a: Scene, b: Scene) => Math.hypot(b.localX - a.localX, b.localZ - a.localZ);

export const distance3d = (a: Scene, b: Scene) => Math.hypot(horizontalDistance(a, b), b.elevation - a.elevation);

/** Clockwise from the frame's north (scene −z). */
export function bearingBetween(a: Scene, b: Scene): number {
  const degrees = (Math.atan2(b.localX - a.localX, -(b.localZ - a.localZ)) * 180) / Math.PI;
  return ((degrees % 360) + 360) % 360;
}

/** A measured point's true elevation (its stored elevation is its frame height). */
export const trueElevation = (p: Scene, frame: MeasureFrame) => frame.elevationOf(p.localX, p.elevation, p.localZ);

const COMPASS = ['N', 'NE', 'E', 'SE', 'S', 'SW', 'W', 'NW'] as const;

export function compassPoint(bearing: number): string {
  return COMPASS[((Math.round(bearing / 45) % 8) + 8) % 8];
}

export function depthDifference(a: Scene, b: Scene, frame: MeasureFrame): { meters: number; deeperPoint: 'A' | 'B' | null } {
  const d = trueElevation(b, frame) - trueElevation(a, frame);
  if (Math.abs(d) < 1e-9) return { meters: 0, deeperPoint: null };
  return { meters: Math.abs(d), deeperPoint: d < 0 ? 'B' : 'A' };
}
