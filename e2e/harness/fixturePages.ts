import { readFileSync } from 'node:fs';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import type { Page } from 'playwright-core';
import { buildPage } from '../../tools/harness/libraryBuild.mjs';
import { watchPageErrors } from './pageErrors';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const CONTENT_TYPES: Record<string, string> = { '.html': 'text/html', '.js': 'text/javascript', '.css': 'text/css', '.woff2': 'font/woff2' };

/** A page of web/ built for one test file only, so it never enters the program's asset table. */
export interface FixturePage {
  base: string; // the address prefix it is built for and served under
  page: string; // its HTML file, relative to web/
  dir: string;
}

export async function buildFixturePage(base: string, page: string): Promise<FixturePage> {
  const dir = await mkdtemp(path.join(tmpdir(), 'velmora3-fixture-'));
  await buildPage({ root: path.join(repo, 'web'), outDir: dir, base, input: path.join(repo, 'web', page) });
  return { base, page, dir };
}

export async function removeFixturePage(fixture: FixturePage | undefined): Promise<void> {
  if (fixture) await rm(fixture.dir, { recursive: true, force: true });
}

/** Serves the built page under `origin` through the browser's routing and opens it; `html` may
 * rewrite its HTML on the way. Its errors are recorded like those of every test page. */
export async function openFixturePage(page: Page, origin: string, fixture: FixturePage, html?: (text: string) => string) {
  watchPageErrors(page.context(), fixture.page);
  await page.route(`${origin}${fixture.base}**`, (route) => {
    const file = path.join(fixture.dir, new URL(route.request().url()).pathname.slice(fixture.base.length));
    const type = CONTENT_TYPES[path.extname(file)] ?? 'application/octet-stream';
    const body = type === 'text/html' && html ? html(readFileSync(file, 'utf8')) : readFileSync(file);
    route.fulfill({ status: 200, contentType: type, body });
  });
  await page.goto(`${origin}${fixture.base}${fixture.page}`, { waitUntil: 'load' });
}
