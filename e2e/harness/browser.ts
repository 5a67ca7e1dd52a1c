import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Browser, BrowserContext, Page } from 'playwright-core';
import { afterEach, beforeEach } from 'vitest';
import { findChromium, launchChromium } from '../../tools/harness/chromium.mjs';
import { describePageErrors, unexpectedPageErrors, watchPageErrors, type AllowedPageError, type PageErrorRecord } from './pageErrors';

const here = path.dirname(fileURLToPath(import.meta.url));
export const artifactsDir = path.resolve(here, '../artifacts');

export { findChromium };

// WebGL's multisampling is drawn in software here and costs a fifth of a scene test's machine time,
// so a test file's browser goes without it unless the file compares frames with antialiased references.
const NO_MULTISAMPLING = ['--webgl-antialiasing-mode=none', '--webgl-msaa-sample-count=0'];
let antialiased = false;

/** For a file whose frames are matched against references drawn antialiased, as the program draws. */
export function keepWebglAntialiasing(): void {
  antialiased = true;
}

// One Chromium per test file, with the harness's flags and a home of its own.
export function launchBrowser(): Promise<Browser> {
  return launchChromium({ args: antialiased ? [] : NO_MULTISAMPLING });
}

export function artifactName(testName: string): string {
  return testName.toLowerCase().replace(/[^a-z0-9]+/g, '-').replace(/^-|-$/g, '') || 'test';
}

interface OpenPage {
  label: string;
  context: BrowserContext;
  page: Page;
  errors: PageErrorRecord[];
}

let allowedInTest: AllowedPageError[] = [];

/**
 * Declares messages the running test provokes on purpose; any other uncaught error or
 * console.error of its pages fails it.
 */
export function allowPageErrors(...entries: AllowedPageError[]): void {
  allowedInTest.push(...entries);
}

export interface OpenPageOptions<A = unknown> {
  /** Runs in the page before any of its own scripts, given `initArg`: it is sent as its text, so it
   * sees none of the test's variables. */
  initScript?: (arg: A) => void;
  initArg?: A;
}

// Opens pages for the running test, each in its own browser context (its own
// cookie jar, like a separate window's web view). After each test the pages
// are closed; when the test failed, each is first saved to
// e2e/artifacts/<test>.png (or <test>-<label>.png when it had several).
// An uncaught error or console.error on any page of those contexts fails the
// test, unless the test declared it with allowPageErrors.
export function pagesPerTest(browser: () => Browser) {
  let open: OpenPage[] = [];

  beforeEach(() => {
    allowedInTest = [];
  });

  afterEach(async ({ task }) => {
    const pages = open;
    open = [];
    const unexpected = unexpectedPageErrors(
      pages.flatMap(({ errors }) => errors),
      allowedInTest,
    );
    if ((task.result?.state === 'fail' || unexpected.length > 0) && pages.length > 0) {
      mkdirSync(artifactsDir, { recursive: true });
      const base = artifactName(task.name);
      for (const { label, page } of pages) {
        const file = pages.length === 1 ? `${base}.png` : `${base}-${artifactName(label)}.png`;
        await page.screenshot({ path: path.join(artifactsDir, file), timeout: 10_000 }).catch(() => {});
      }
    }
    await Promise.all(pages.map(({ context }) => context.close()));
    if (unexpected.length > 0) throw new Error(describePageErrors(unexpected));
  });

  return async function openPage<A>(label: string, url: string, options: OpenPageOptions<A> = {}): Promise<Page> {
    const context = await browser().newContext({ viewport: { width: 1280, height: 720 } });
    // Software-drawn screenshots and waits on a busy machine: twice Playwright's 30 s.
    context.setDefaultTimeout(60_000);
    const errors = watchPageErrors(context, label);
    const page = await context.newPage();
    open.push({ label, context, page, errors });
    if (options.initScript) {
      await page.addInitScript(options.initScript as (arg: unknown) => void, options.initArg);
    }
    await page.goto(url, { waitUntil: 'load' });
    return page;
  };
}
