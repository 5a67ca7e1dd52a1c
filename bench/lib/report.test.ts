// @vitest-environment node
import { describe, expect, it } from 'vitest';
import { benchRuns, readArgs } from './args.mjs';
import { baselineLine, runBench } from './bench.mjs';
import { figureResult, jsonLine, report, spread, tableLines } from './report.mjs';

const result = figureResult({
  bench: 'tiler',
  figure: 'tile 257²',
  unit: 'ms',
  baseline: 'bare',
  samples: { ours: [3, 1.5, 2], bare: [1, 1, 1] },
});

describe('bench report', () => {
  it('prints a table with each side against the baseline, then one JSON line per figure', () => {
    const lines: string[] = [];
    report([result], { out: (line) => lines.push(line) });
    expect(lines).toEqual([
      'figure     side  runs   min  median   max  unit  vs baseline',
      'tile 257²  ours     3  1.50    2.00  3.00  ms    2.00x (pairs 2.00x)',
      'tile 257²  bare     3  1.00    1.00  1.00  ms    baseline',
      jsonLine(result),
    ]);
    expect(JSON.parse(lines[3].slice('BENCH '.length))).toEqual({
      bench: 'tiler',
      figure: 'tile 257²',
      unit: 'ms',
      baseline: 'bare',
      sides: { ours: { n: 3, min: 1.5, median: 2, max: 3 }, bare: { n: 3, min: 1, median: 1, max: 1 } },
      ratios: { ours: { medians: 2, pairs: 2 } },
    });
  });

  it('prints a figure without a baseline with no ratio', () => {
    const alone = figureResult({ bench: 'b', figure: 'start-up', unit: 'ms', samples: { host: [120, 140] } });
    const lines: string[] = [];
    report([alone], { out: (line) => lines.push(line) });
    expect(lines[1]).toBe('start-up  host     2  120     130  140  ms');
    expect(alone.ratios).toEqual({});
  });
});

describe('numbers in the table', () => {
  it.each([
    { value: 1234.5, shown: '1235' },
    { value: 12.345, shown: '12.3' },
    { value: 1.2345, shown: '1.23' },
    { value: 0.1, shown: '0.10' },
    { value: 0.004567, shown: '0.0046' },
    { value: 0, shown: '0.00' },
  ])('shows $value as $shown', ({ value, shown }) => {
    const [, row] = tableLines([figureResult({ bench: 'b', figure: 'f', unit: 'ms', samples: { s: [value] } })]);
    expect(row.split(/\s+/)[3]).toBe(shown);
  });

  it('writes min / median / max for the lines beside the table', () => {
    expect(spread([4, 1, 3, 2], 1)).toBe('1.0 / 2.5 / 4.0');
  });
});

describe('bench arguments', () => {
  it.each([
    { argv: [], env: {}, want: { runs: 5, save: false, rest: [] } },
    { argv: [], env: { BENCH_RUNS: '1' }, want: { runs: 1, save: false, rest: [] } },
    { argv: ['--runs', '3', 'frames'], env: { BENCH_RUNS: '1' }, want: { runs: 3, save: false, rest: ['frames'] } },
    { argv: ['--save'], env: {}, want: { runs: 5, save: true, rest: [] } },
    { argv: [], env: { BENCH_SAVE: '1' }, want: { runs: 5, save: true, rest: [] } },
  ])('reads $argv with $env', ({ argv, env, want }) => {
    expect(readArgs(argv, env, { runs: 5 })).toEqual(want);
  });

  it.each(['0', 'two', '1.5'])('refuses a run count of %s', (runs) => {
    expect(() => readArgs(['--runs', runs], {})).toThrow(`Reading the run count failed: "${runs}"`);
  });
});

describe("a runner's own run count", () => {
  it.each([
    { own: undefined, env: {}, want: 7 },
    { own: '3', env: {}, want: 3 },
    { own: '', env: {}, want: 7 },
    { own: '3', env: { BENCH_RUNS: '1' }, want: 1 },
  ])('reads $own with $env', ({ own, env, want }) => {
    expect(benchRuns(own, 7, env)).toBe(want);
  });

  it('refuses a count that is not whole', () => {
    expect(() => benchRuns('2.5', 7, {})).toThrow('Reading the run count failed: "2.5"');
  });
});

describe("a bench's opening line", () => {
  it.each([
    { baselines: ['sqlite3 shell', 'sqlite3 shell', 'bare page'], want: 'baseline: sqlite3 shell; bare page' },
    { baselines: [undefined, 'GDAL in process'], want: 'baseline: GDAL in process' },
    { baselines: [undefined], want: 'baseline: none (figures stand alone)' },
  ])('names $baselines', ({ baselines, want }) => {
    expect(baselineLine(baselines)).toBe(want);
  });

  it('comes before anything a run prints', async () => {
    const lines: string[] = [];
    const side = (name: string) => ({ name, run: () => (lines.push(`ran ${name}`), 1) });
    await runBench({
      bench: 'b',
      runs: 1,
      figures: [{ figure: 'f', baseline: 'bare', sides: [side('ours'), side('bare')] }],
      argv: [],
      env: {},
      out: (line) => lines.push(line),
    });
    expect(lines[0]).toBe('baseline: bare');
    expect(lines.slice(1, 3).sort()).toEqual(['ran bare', 'ran ours']);
  });
});
