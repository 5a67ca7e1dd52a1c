import type { FigureResult } from './report.mjs';
export interface Side {
  name: string;
  run(run: number): number | Promise<number>;
}
export interface Figure {
  figure: string;
  unit?: string;
  baseline?: string;
  sides: Side[];
  warmup?: number;
}
export function baselineLine(baselines: (string | undefined)[]): string;
export function announceBaseline(text: string, out?: (line: string) => void): void;
export function scriptTime(work: () => unknown): Promise<number>;
export function measureFigure(figure: Figure & { bench: string; runs: number }): Promise<FigureResult>;
export function runBench(options: {
  bench: string;
  runs?: number;
  figures: Figure[] | ((args: { runs: number; save: boolean; rest: string[] }) => Figure[] | Promise<Figure[]>);
  argv?: string[];
  env?: Record<string, string | undefined>;
  out?: (line: string) => void;
}): Promise<FigureResult[]>;
export function reportSamples(options: {
  bench: string;
  figures: { figure: string; unit?: string; baseline?: string; samples: Record<string, number[]> }[];
  argv?: string[];
  env?: Record<string, string | undefined>;
  out?: (line: string) => void;
}): FigureResult[];
