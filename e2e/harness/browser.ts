import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterEach } from 'vitest';
import { findChromium, launchChromium } from '../../tools/harness/chromium.mjs';

const here = path.dirname(fileURLToPath(import.meta.url));
export const artifactsDir = path.resolve(here, '../artifacts');

export { findChromium };

// One Chromium per test file, with the harness's flags and a home of its own.
export function launchBrowser(): Promise<Browser> {
  return launchChromium();
}

export function artifactName(testName: string): string {
  return testName.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'test';
}

interface OpenPage {
  label: string;
  context: BrowserContext;
  page: Page;
}

export interface OpenPageOptions {
  /** Runs in the page before any of its own scripts. */
  initScript?: () => void;
}

// Opens pages for the running test, each in its own browser context (its own
// cookie jar, like a separate window's web view). After each test the pages
// are closed; when the test failed, each is first saved to
// e2e/artifacts/<test>.png (or <test>-<label>.png when it had several).
export function pagesPerTest(browser: () => Browser) {
  let open: OpenPage[] = [];

  afterEach(async ({ task }) => {
    const pages = open;
    open = [];
    if (task.result?.state === 'fail' && pages.length > 0) {
      mkdirSync(artifactsDir, { recursive: true });
      const base = artifactName(task.name);
      for (const { label, page } of pages) {
        const file = pages.length === 1 ? `${base}.png` : `${base}-${artifactName(label)}.png`;
        await page.screenshot({ path: path.join(artifactsDir, file), timeout: 10_000 }).catch(() => {});
      }
    }
    await Promise.all(pages.map(({ context }) => context.close()));
  });

  return async function openPage(label: string, url: string, options: OpenPageOptions = {}): Promise<Page> {
    const context = await browser().newContext({ viewport: { width: 1280, height: 720 } });
    // Software-drawn screenshots and waits on a busy machine: twice Playwright's 30 s.
    context.setDefaultTimeout(60_000);
    const page = await context.newPage();
    open.push({ label, context, page });
    if (options.initScript) {
      await page.addInitScript(options.initScript);
    }
    await page.goto(url, { waitUntil: 'load' });
    return page;
  };
}
