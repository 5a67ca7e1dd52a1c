// The statistics every bench reports: one rule for a median (the mean of the middle two on an even
// count), quantiles interpolated between neighbours, and ratios of a side to its baseline.

function sorted(values) {
  if (values.length === 0) throw new Error('No samples: a statistic needs at least one value');
  return [...values].sort((a, b) => a - b);
}

/** The q-quantile (0 ≤ q ≤ 1), linear between the two nearest ranks. */
export function quantile(values, q) {
  const s = sorted(values);
  const at = (s.length - 1) * q;
  const low = Math.floor(at);
  const high = Math.ceil(at);
  return s[low] + (s[high] - s[low]) * (at - low);
}

export const median = (values) => quantile(values, 0.5);

/** min, median and max of the samples, and how many there were. */
export function summary(values) {
  const s = sorted(values);
  return { n: s.length, min: s[0], median: quantile(s, 0.5), max: s[s.length - 1] };
}

/** median(side) / median(baseline): above 1 the side took longer. */
export const ratioOfMedians = (side, baseline) => median(side) / median(baseline);

/** The median of run-by-run ratios, each side against the baseline of the same run. */
export function ratioOfPairs(side, baseline) {
  if (side.length !== baseline.length) throw new Error(`Pairing samples failed: ${side.length} against ${baseline.length}`);
  return median(side.map((value, i) => value / baseline[i]));
}
