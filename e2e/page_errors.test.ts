import type { Browser } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, launchBrowser, pagesPerTest } from './harness/browser';
import { describePageErrors, unexpectedPageErrors, watchPageErrors } from './harness/pageErrors';

const page = (script: string) => `data:text/html,<!doctype html><body><script>${encodeURIComponent(script)}</script></body>`;
const THROWS = page("setTimeout(() => { throw new TypeError('the globe lost its table'); });");
const LOGS = page("console.error('Reading the layer failed: no such file'); console.warn('only a warning'); console.log('fine');");
const QUIET = page("console.info('nothing to see');");

let browser: Browser;
beforeAll(async () => {
  browser = await launchBrowser();
});
afterAll(() => browser?.close());

describe('page errors of a test', () => {
  it('records an uncaught error and a console.error of every page of the context, and nothing milder', async () => {
    const context = await browser.newContext();
    try {
      const records = watchPageErrors(context, 'home');
      const first = await context.newPage();
      await first.goto(THROWS);
      // A page the test opens later in the same context, such as a second window, is watched too.
      const second = await context.newPage();
      await second.goto(LOGS);
      await (await context.newPage()).goto(QUIET);
      await expect.poll(() => records.length).toBe(2);
      await first.waitForTimeout(200);

      expect(records.map(({ label, kind }) => [label, kind]).sort()).toEqual([
        ['home', 'console.error'],
        ['home', 'uncaught'],
      ]);
      expect(records.find((r) => r.kind === 'uncaught')?.text).toMatch(/^TypeError: the globe lost its table/);
      expect(records.find((r) => r.kind === 'console.error')?.text).toMatch(/^Reading the layer failed: no such file/);
      // Watching the context again keeps one list, so nothing is counted twice.
      expect(watchPageErrors(context, 'again')).toBe(records);

      const report = describePageErrors(unexpectedPageErrors(records, []));
      expect(report).toContain('2 error(s)');
      expect(report).toContain('[home] uncaught: TypeError: the globe lost its table');
      expect(report).toContain('[home] console.error: Reading the layer failed: no such file');

      const left = unexpectedPageErrors(records, [{ message: /the globe lost its table/, reason: 'provoked on purpose' }]);
      expect(left.map((r) => r.kind)).toEqual(['console.error']);
    } finally {
      await context.close();
    }
  });

  describe('through the pages of a test', () => {
    const openPage = pagesPerTest(() => browser);

    it('lets a declared message through', async () => {
      allowPageErrors({ message: /the globe lost its table/, reason: 'this test throws it to show the entry lets it through' });
      const shown = await openPage('thrower', THROWS);
      await shown.waitForTimeout(300);
    });
  });
});
