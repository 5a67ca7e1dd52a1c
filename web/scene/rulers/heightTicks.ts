// The height ruler's step and ticks for a true elevation.

export const HEIGHT_STEPS = [1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000, 5000] as const;
const MIN_TICKS = 4;

export function heightStep(elevation: number): number {
  const e = Math.abs(elevation);
  let step = 1;
  for (const s of HEIGHT_STEPS) if (e / s >= MIN_TICKS) step = s;
  return step;
}

/** Tick heights from the far end towards the surface, ending at 0. */
export function heightTicks(elevation: number, step = heightStep(elevation)): number[] {
  if (elevation === 0 || !(step > 0) || !Number.isFinite(elevation)) return [0];
  const sign = Math.sign(elevation);
  const ticks: number[] = [];
  for (let k = Math.floor(Math.abs(elevation) / step); k >= 1; k--) ticks.push(k * step * sign);
  ticks.push(0);
  return ticks;
}

export function tickText(height: number): string {
  return height === 0 ? '0 m · surface' : `${Math.round(height)} m`;
}

export function anchorText(elevation: number): string {
  return `${Math.round(elevation)} m`;
}
