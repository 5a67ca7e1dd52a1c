export function readArgs(
  argv?: string[],
  env?: Record<string, string | undefined>,
  defaults?: { runs?: number },
): { runs: number; save: boolean; rest: string[] };
export function benchRuns(own: string | number | undefined, fallback: number, env?: Record<string, string | undefined>): number;
