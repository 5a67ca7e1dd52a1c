export function quantile(values: readonly number[], q: number): number;
export function median(values: readonly number[]): number;
export function summary(values: readonly number[]): { n: number; min: number; median: number; max: number };
export function ratioOfMedians(side: readonly number[], baseline: readonly number[]): number;
export function ratioOfPairs(side: readonly number[], baseline: readonly number[]): number;
