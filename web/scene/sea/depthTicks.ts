import type { SeaBounds } from './seaBounds';

const STEPS = [1, 2, 5, 10];

/** Tick step for a depth range: the 1-2-5-10 step nearest a seventh of it, the smaller on a tie. */
export function depthTickStep(range: number): number {
  if (!(range > 0)) return 1;
  const target = range / 7;
  const scale = 10 ** Math.floor(Math.log10(target));
  let best = STEPS[0] * scale;
  for (const s of STEPS) {
    const step = s * scale;
    if (Math.abs(step - target) < Math.abs(best - target)) best = step;
  }
  return best;
}

/**
 * Whole metres below sea level where the ruler has a tick; the bottom is added
 * when it stands 1 m past the last. Sea level and bottom are true elevations.
 */
export function depthTicks(bounds: Pick<SeaBounds, 'seaLevel' | 'bottomElevation'>): number[] {
  const range = Math.max(bounds.seaLevel - bounds.bottomElevation, 0);
  const step = depthTickStep(range);
  const ticks: number[] = [];
  for (let i = 0; i * step <= range + 1e-6; i++) ticks.push(Math.round(i * step));
  const bottom = Math.round(range);
  if (bottom - ticks[ticks.length - 1] >= 1) ticks.push(bottom);
  return ticks;
}

/** Drawn height of a frame height, exaggerated about sea level. */
export function drawnHeight(height: number, seaLevel: number, exaggeration: number): number {
  return seaLevel + (height - seaLevel) * exaggeration;
}

/**
 * The scene y at (x, z) of a point at a true elevation: the frame's own drop
 * away from its origin, or the elevation itself in a frame without one.
 */
export type RulerFrame = (x: number, z: number, elevation: number) => number;

export const FLAT_FRAME: RulerFrame = (_x, _z, elevation) => elevation;
