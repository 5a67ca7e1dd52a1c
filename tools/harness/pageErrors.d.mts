import type { BrowserContext } from 'playwright-core';

/** A message a test provokes on purpose, with why it is expected. */
export interface AllowedPageError {
  message: RegExp;
  reason: string;
}

export interface PageErrorRecord {
  label: string;
  kind: 'uncaught' | 'console.error';
  text: string;
}

export function watchPageErrors(context: BrowserContext, label: string): PageErrorRecord[];
export function unexpectedPageErrors(records: readonly PageErrorRecord[], allowed: readonly AllowedPageError[]): PageErrorRecord[];
export function describePageErrors(records: readonly PageErrorRecord[]): string;
