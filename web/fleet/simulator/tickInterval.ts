/** The timer period for a send rate: at most every 1 ms, and a rate of 0 still ticks (every 1000 s). */
export function tickIntervalMs(rateHz: number): number {
  return Math.max(1000 / Math.max(rateHz, 0.001), 1);
}
