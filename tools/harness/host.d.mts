import type { ChildProcess } from 'node:child_process';

export const repoRoot: string;
export function hostBinary(): string;

export interface HostOptions {
  args?: string[];
  env?: Record<string, string>;
  /** The program to start; VELMORA3_BIN (or the build's test host) otherwise. */
  binary?: string;
  /** Every line the host prints on standard output. */
  onLine?: (line: string) => void;
}

export interface RunningHost {
  /** Page address per window label, token included. */
  urls: Record<string, string>;
  /** The temporary home the XDG folders live in; removed by stop(). */
  home: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

export function startHost(options?: HostOptions): Promise<RunningHost>;
