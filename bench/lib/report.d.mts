import type { summary } from './stats.mjs';
export interface FigureResult {
  bench: string;
  figure: string;
  unit: string;
  baseline?: string;
  sides: Record<string, ReturnType<typeof summary>>;
  ratios: Record<string, { medians: number; pairs: number }>;
}
export function figureResult(figure: {
  bench: string;
  figure: string;
  unit: string;
  baseline?: string;
  samples: Record<string, number[]>;
}): FigureResult;
export function tableLines(results: readonly FigureResult[]): string[];
export function jsonLine(result: FigureResult): string;
export function report(results: readonly FigureResult[], options?: { out?: (line: string) => void; save?: boolean; date?: Date }): string[];
export function spread(values: readonly number[], digits?: number): string;
