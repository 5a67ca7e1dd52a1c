import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { artifactsDir } from './browser';

/** Waits for running animations and two frames, so a screenshot shows the settled page. */
export const settled = (page: Page) =>
  page.evaluate(() =>
    Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))).then(
      () => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))),
    ),
  );

/** A screenshot in each theme, back in the theme it started in; answers the themes shot, sorted. */
export async function themeShots(page: Page, name: string): Promise<string[]> {
  mkdirSync(artifactsDir, { recursive: true });
  const start = await page.getAttribute('html', 'data-theme');
  const seen = new Set<string>();
  for (let i = 0; i < 3; i += 1) {
    const theme = (await page.getAttribute('html', 'data-theme')) ?? 'theme';
    if (!seen.has(theme)) {
      seen.add(theme);
      await settled(page);
      await page.screenshot({ path: path.join(artifactsDir, `${name}-${theme}.png`) });
    }
    await page.evaluate(() => (document.querySelector('.titlebar-theme') as HTMLElement).click());
  }
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== start; i += 1) await page.evaluate(() => (document.querySelector('.titlebar-theme') as HTMLElement).click());
  return [...seen].sort();
}
