export interface NavigationLogFacts {
  positions: number;
  durationMs: number;
  used: string;
  ignored: string[];
  bytes: number;
}

export function writeNavigationLog(file: string, seconds?: number, channelHz?: number): NavigationLogFacts;
