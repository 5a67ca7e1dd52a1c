/** Least-squares slope of values against times in ms, per second; 0 when the times do not spread. */
export function slopePerSecond(times: readonly number[], values: readonly number[]): number {
  const n = times.length;
  if (n < 2) return 0;
  // Relative to the first time: epoch milliseconds squared would lose the digits that matter.
  const t0 = times[0];
  let st = 0;
  let sv = 0;
  for (let i = 0; i < n; i++) {
    st += (times[i] - t0) / 1000;
    sv += values[i];
  }
  const tm = st / n;
  const vm = sv / n;
  let num = 0;
  let den = 0;
  for (let i = 0; i < n; i++) {
    const dt = (times[i] - t0) / 1000 - tm;
    num += dt * (values[i] - vm);
    den += dt * dt;
  }
  return den > 1e-12 ? num / den : 0;
}
