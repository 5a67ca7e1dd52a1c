// Sides take turns: each run starts with a different side, so a warm-up, a cache or a load spike
// never falls on one side only.

/** The order of the sides in run `run` (from 0): the list turned by one place each run. */
export function sideOrder(sides, run) {
  const shift = run % sides.length;
  return [...sides.slice(shift), ...sides.slice(0, shift)];
}

/**
 * Runs `measure(side, run)` for every side in every run, in sideOrder, and answers each side's
 * samples by its name, in run order.
 */
export async function alternate(sides, runs, measure) {
  const samples = Object.fromEntries(sides.map((side) => [side.name, []]));
  for (let run = 0; run < runs; run++) {
    for (const side of sideOrder(sides, run)) samples[side.name].push(await measure(side, run));
  }
  return samples;
}
