import type { Browser } from 'playwright-core';
export function findChromium(env?: Record<string, string | undefined>): string;
export const CHROMIUM_FLAGS: readonly string[];
export const UNTHROTTLED: readonly string[];
export function launchChromium(options?: { args?: readonly string[]; headless?: boolean; env?: Record<string, string | undefined>; [option: string]: unknown }): Promise<Browser>;
export function launchChromiumServer(options?: { args?: readonly string[]; headless?: boolean; env?: Record<string, string | undefined>; [option: string]: unknown }): Promise<{
  browser: Browser;
  pid: number;
  wsEndpoint: string;
  close(): Promise<void>;
}>;
