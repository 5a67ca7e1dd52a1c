// The source grid's own range and no-data count, which the metadata reports:
// over the whole grid on one thread, or over each tile worker's rows and joined.
export interface GridSummary {
  min: number;
  max: number;
  noData: number;
}

export function emptySummary(): GridSummary {
  return { min: Infinity, max: -Infinity, noData: 0 };
}

/** Adds the values from..to of e to the summary, in place. */
export function summariseValues(e: Float32Array, from: number, to: number, into: GridSummary): GridSummary {
  let { min, max, noData } = into;
  for (let i = from; i < to; i++) {
    const v = e[i];
    if (v !== v) {
      noData++;
      continue;
    }
    if (v < min) min = v;
    if (v > max) max = v;
  }
  into.min = min;
  into.max = max;
  into.noData = noData;
  return into;
}

export function joinSummary(into: GridSummary, part: GridSummary): void {
  if (part.min < into.min) into.min = part.min;
  if (part.max > into.max) into.max = part.max;
  into.noData += part.noData;
}
