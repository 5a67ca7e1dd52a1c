export function sideOrder<T>(sides: readonly T[], run: number): T[];
export function alternate<T extends { name: string }>(
  sides: readonly T[],
  runs: number,
  measure: (side: T, run: number) => number | Promise<number>,
): Promise<Record<string, number[]>>;
