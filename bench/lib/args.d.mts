export function readArgs(
  argv?: string[],
  env?: Record<string, string | undefined>,
  defaults?: { runs?: number },
): { runs: number; save: boolean; rest: string[] };
