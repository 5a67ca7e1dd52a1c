// One report for every bench: a table a person reads, and one JSON line per figure ("BENCH {...}")
// for tooling. A figure is a measure (page-thread script time or whole-process time) of each side,
// set against the side named as its baseline.
import { appendFileSync, mkdirSync } from 'node:fs';
import path from 'node:path';
import { ratioOfMedians, ratioOfPairs, summary } from './stats.mjs';

const resultsDir = path.resolve(import.meta.dirname, '../results');

// Three significant figures at most, and two below 0.1 (a call of microseconds).
const number = (value) => {
  const size = Math.abs(value);
  if (size >= 100) return value.toFixed(0);
  if (size >= 10) return value.toFixed(1);
  return size >= 0.1 || size === 0 ? value.toFixed(2) : value.toPrecision(2);
};

/** One figure's numbers: per side min/median/max, and the ratios to the baseline. */
export function figureResult({ bench, figure, unit, baseline, samples }) {
  const sides = Object.fromEntries(Object.entries(samples).map(([name, values]) => [name, summary(values)]));
  const ratios = {};
  if (baseline !== undefined) {
    for (const [name, values] of Object.entries(samples)) {
      if (name === baseline) continue;
      ratios[name] = { medians: ratioOfMedians(values, samples[baseline]), pairs: ratioOfPairs(values, samples[baseline]) };
    }
  }
  return { bench, figure, unit, ...(baseline !== undefined ? { baseline } : {}), sides, ratios };
}

/** The table's lines for some figures. */
export function tableLines(results) {
  const rows = [['figure', 'side', 'runs', 'min', 'median', 'max', 'unit', 'vs baseline']];
  for (const r of results) {
    for (const [name, s] of Object.entries(r.sides)) {
      const ratio = r.ratios[name];
      const against = name === r.baseline ? 'baseline' : ratio ? `${ratio.medians.toFixed(2)}x (pairs ${ratio.pairs.toFixed(2)}x)` : '';
      rows.push([r.figure, name, String(s.n), number(s.min), number(s.median), number(s.max), r.unit, against]);
    }
  }
  const widths = rows[0].map((_, c) => Math.max(...rows.map((row) => row[c].length)));
  return rows.map((row) => row.map((cell, c) => (c >= 2 && c <= 5 ? cell.padStart(widths[c]) : cell.padEnd(widths[c]))).join('  ').trimEnd());
}

/** "min / median / max" of some samples, for the lines a bench prints beside its table. */
export function spread(values, digits = 1) {
  const s = summary(values);
  return `${s.min.toFixed(digits)} / ${s.median.toFixed(digits)} / ${s.max.toFixed(digits)}`;
}

export const jsonLine = (result) => `BENCH ${JSON.stringify(result)}`;

/** Prints the table and the JSON lines; with `save`, appends the table to bench/results/<date>.md. */
export function report(results, { out = console.log, save = false, date = new Date() } = {}) {
  const table = tableLines(results);
  for (const line of table) out(line);
  for (const result of results) out(jsonLine(result));
  if (save) {
    mkdirSync(resultsDir, { recursive: true });
    const day = date.toISOString().slice(0, 10);
    appendFileSync(path.join(resultsDir, `${day}.md`), `\n## ${results[0]?.bench ?? 'bench'}\n\n\`\`\`\n${table.join('\n')}\n\`\`\`\n`);
  }
  return table;
}
