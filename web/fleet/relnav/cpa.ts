import type { Cpa } from './types';

export const PARALLEL_BELOW_MPS = 0.02;
export const PASSED_BEFORE_S = -1;
export const CURRENT_WITHIN_S = 1;

/** Closest approach for relative position p (m) and velocity v (m/s), in 2 or 3 dimensions. */
export function closestApproach(p: readonly number[], v: readonly number[]): Cpa {
  const vv = dot(v, v);
  if (Math.sqrt(vv) < PARALLEL_BELOW_MPS) return { status: 'parallel', cpaM: null, tcpaS: null };
  const t = -dot(p, v) / vv;
  if (t < PASSED_BEFORE_S) return { status: 'passed', cpaM: null, tcpaS: null };
  const tcpaS = Math.max(t, 0);
  const cpaM = Math.hypot(...p.map((pi, i) => pi + v[i] * tcpaS));
  return { status: Math.abs(t) <= CURRENT_WITHIN_S ? 'current' : 'approaching', cpaM, tcpaS };
}

function dot(x: readonly number[], y: readonly number[]): number {
  let s = 0;
  for (let i = 0; i < x.length; i++) s += x[i] * y[i];
  return s;
}
