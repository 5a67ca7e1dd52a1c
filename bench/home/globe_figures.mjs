// What the two globe frame benches print: per run the median frame, then min / median / max of
// those medians for each side, and the ratio of the medians of medians.
const sorted = (xs) => [...xs].sort((a, b) => a - b);
export const median = (xs) => sorted(xs)[Math.floor(xs.length / 2)];
export const quantile = (xs, q) => sorted(xs)[Math.min(xs.length - 1, Math.floor(q * xs.length))];
const spread = (xs, digits = 2) => {
  const s = sorted(xs);
  return `${s[0].toFixed(digits)} / ${median(s).toFixed(digits)} / ${s[s.length - 1].toFixed(digits)}`;
};

/** `runs`: [{ globe, bare }] page outcomes, one pair per run. */
/** runs pairs of one run a side, the order swapped each run so neither side always goes first. */
export async function alternate(runs, once) {
  const pairs = [];
  for (let run = 0; run < runs; run++) {
    const order = run % 2 === 0 ? ['globe', 'bare'] : ['bare', 'globe'];
    const pair = {};
    for (const side of order) pair[side] = await once(side);
    pairs.push(pair);
  }
  return pairs;
}

export function printFigures(title, runs) {
  console.log(title);
  for (const phase of ['flight', 'drag']) {
    const ours = runs.map((r) => median(r.globe[phase]));
    const bare = runs.map((r) => median(r.bare[phase]));
    const frames = runs.map((r) => `${r.globe[phase].length}/${r.bare[phase].length}`).join(' ');
    console.log(`  ${phase}: render + gl.finish per frame, median of each run (min / median / max, ms)`);
    console.log(`    home globe: ${spread(ours)}`);
    console.log(`    bare viewer: ${spread(bare)}`);
    console.log(`    ratio of medians: ${(median(ours) / median(bare)).toFixed(2)}  (frames globe/bare per run: ${frames})`);
  }
  const pick = runs.flatMap((r) => r.globe.hover.pick);
  const whole = runs.flatMap((r) => r.globe.hover.whole);
  console.log(`  hover hit test over ${runs[0].globe.pins} pins, ${pick.length} frames (min / median / max, p99, ms)`);
  console.log(`    projection and hit test: ${spread(pick, 3)}, p99 ${quantile(pick, 0.99).toFixed(3)}`);
  console.log(`    whole hover step (with the point under the pointer and the pin redrawn): ${spread(whole, 3)}, p99 ${quantile(whole, 0.99).toFixed(3)}`);
}
