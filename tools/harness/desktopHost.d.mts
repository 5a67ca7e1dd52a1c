export interface DesktopRun {
  home: string;
  script: string;
  env?: Record<string, string>;
  binary?: string;
  timeout?: number;
}
export function runDesktopHost(options: DesktopRun): Promise<string[]>;
export function runDesktopJson(options: DesktopRun): Promise<any>;
