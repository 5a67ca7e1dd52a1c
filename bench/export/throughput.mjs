// Each side's median write as MB/s of payload, beside the table's milliseconds.
export const throughputLines = (result, size) =>
  Object.entries(result.sides).map(([side, s]) => `${result.figure}, ${side}: ${(size / 1e6 / (s.median / 1000)).toFixed(1)} MB/s of payload (median)`);
