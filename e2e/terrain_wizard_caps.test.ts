import { mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, truncateSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { MAX_RASTER_IMPORT_BYTES, MAX_TEXT_IMPORT_BYTES } from '../web/terrain/importSizeCaps';
import { artifactsDir, pagesPerTest } from './harness/browser';
import type { RunningHost } from './harness/host';
import { openWizardFixture, startWizardRig, stopWizardRig, type WizardRig } from './harness/wizardPage';

// The import wizard's size caps on real files past them, through the real host: refused
// at the pick, in the worker and when a stored source is read back, with nothing stored.
// Files past the byte caps are sparse, so they cost no disk and no time to write.

interface WizardHooks {
  __wizard?: { datasets: () => Promise<{ id: string; source_path: string }[]>; reopen: (datasetId: string) => Promise<string> };
}

let host: RunningHost;
let browser: Browser;
let rig: WizardRig | undefined;
let files: string;

const repo = path.resolve(import.meta.dirname, '..');
const geotiff = path.join(repo, 'tests/fixtures/terrain/geotiff/wgs84_int16.tif');
const mb = (bytes: number) => Math.ceil(bytes / 1_000_000).toLocaleString('en-US');
const textRefusal = (name: string, bytes: number) =>
  `"${name}" is too large to import as text (${mb(bytes)} MB, at most ${mb(MAX_TEXT_IMPORT_BYTES)} MB). Save it as a GeoTIFF or NetCDF grid, or split it into smaller files.`;
const rasterRefusal = (name: string, bytes: number) =>
  `"${name}" is too large to import (${mb(bytes)} MB, at most ${mb(MAX_RASTER_IMPORT_BYTES)} MB). Crop it or save it at a coarser resolution.`;

function survey(columns: number, rows: number): string {
  const lines = ['lon lat depth'];
  for (let r = 0; r < rows; r++) for (let c = 0; c < columns; c++) lines.push(`${(5 + c * 0.0005).toFixed(5)} ${(43 + r * 0.0005).toFixed(5)} ${(20 + c * 0.01).toFixed(2)}`);
  return `${lines.join('\n')}\n`;
}

// A real head, then zeros up to the size: the wizard reads the head, the caps see the size.
function sparse(name: string, head: Buffer | string, bytes: number): string {
  const file = path.join(files, name);
  writeFileSync(file, head);
  truncateSync(file, bytes);
  return file;
}

// The GeoTIFF fixture claiming another width and height (its pixels are never reached).
function withSize(tiff: Buffer, width: number, height: number): Buffer {
  const out = Buffer.from(tiff);
  const ifd = out.readUInt32LE(4);
  for (let i = 0; i < out.readUInt16LE(ifd); i++) {
    const entry = ifd + 2 + 12 * i;
    const tag = out.readUInt16LE(entry);
    if (tag === 256 || tag === 257) out.writeUInt16LE(tag === 256 ? width : height, entry + 8);
  }
  return out;
}

const textOver = MAX_TEXT_IMPORT_BYTES + 1;
const rasterOver = MAX_RASTER_IMPORT_BYTES + 1;

beforeAll(async () => {
  files = mkdtempSync(path.join(tmpdir(), 'velmora3-wizard-caps-'));
  writeFileSync(path.join(files, 'bay.xyz'), survey(30, 30));
  writeFileSync(path.join(files, 'wide_grid.tif'), withSize(readFileSync(geotiff), 6000, 6000));
  rig = await startWizardRig();
  ({ host, browser } = rig);
}, 180_000);

afterAll(async () => {
  await stopWizardRig(rig);
  if (files) rmSync(files, { recursive: true, force: true });
});

const openPage = pagesPerTest(() => browser);
const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

async function openWizard(): Promise<Page> {
  const page = await openPage('wizard-caps', host.urls.main);
  await openWizardFixture(page, rig!);
  await page.waitForFunction(() => (window as WizardHooks).__wizard !== undefined);
  return page;
}

const pick = (page: Page, file: string) => page.locator('.coq-depot-cadre input[type=file]').setInputFiles(file);
const importButton = (page: Page) => page.getByRole('button', { name: 'Import', exact: true });
const datasets = (page: Page) => page.evaluate(() => (window as WizardHooks).__wizard!.datasets());
const reopen = (page: Page, id: string) => page.evaluate((datasetId) => (window as WizardHooks).__wizard!.reopen(datasetId), id);

async function importAndReview(page: Page, file: string) {
  await pick(page, file);
  await importButton(page).click();
  await page.getByText('is in the site.').waitFor({ timeout: 60_000 });
  const [row] = await datasets(page);
  return row;
}

describe('the size caps of an import', () => {
  it.each([
    ['a text survey', () => sparse('huge_survey.xyz', survey(60, 60), textOver), textRefusal('huge_survey.xyz', textOver)],
    ['a GeoTIFF', () => sparse('huge_grid.tif', readFileSync(geotiff), rasterOver), rasterRefusal('huge_grid.tif', rasterOver)],
  ])('refuses %s past its cap at the pick and stores nothing', async (_kind, make, refusal) => {
    const file = make();
    const page = await openWizard();
    await pick(page, file);
    await page.getByText(refusal, { exact: true }).waitFor();
    expect(await importButton(page).isDisabled()).toBe(true);
    expect(await datasets(page)).toEqual([]);
  });

  it('keeps the preview and the row count of a text past its cap', async () => {
    const page = await openWizard();
    await pick(page, sparse('huge_rows.xyz', survey(60, 60), textOver));
    await page.getByText(textRefusal('huge_rows.xyz', textOver), { exact: true }).waitFor();
    await page.locator('.import-apercu tbody tr').first().waitFor();
    // The whole file is counted: 3,600 rows, then the zeros up to the size as one more line.
    await page.getByText('3,601 rows · 3 columns').waitFor({ timeout: 30_000 });
    mkdirSync(artifactsDir, { recursive: true });
    await page.screenshot({ path: path.join(artifactsDir, 'terrain-wizard-too-large.png') });
  });

  it('refuses a grid past the node cap in the worker and stores nothing', async () => {
    const page = await openWizard();
    await pick(page, path.join(files, 'wide_grid.tif'));
    await importButton(page).click();
    await page.getByText('This grid is too large to import (6,000 x 6,000 cells, at most 25,000,000).', { exact: true }).waitFor({ timeout: 30_000 });
    expect(await datasets(page)).toEqual([]);
  });

  it.each([
    ['a text survey', () => path.join(files, 'bay.xyz'), textOver, textRefusal],
    ['a GeoTIFF', () => geotiff, rasterOver, rasterRefusal],
  ])('reads %s back, and refuses it once its stored source is past the cap', async (_kind, file, over, refusal) => {
    const page = await openWizard();
    const row = await importAndReview(page, file());
    const stored = path.join(appData(), row.source_path);
    expect(await reopen(page, row.id)).toBe(`read ${file().endsWith('.xyz') ? readFileSync(stored, 'utf8').length : statSync(stored).size}`);
    truncateSync(stored, over);
    expect(await reopen(page, row.id)).toBe(refusal(path.basename(file()), over));
    // Refusing reads nothing and changes nothing: the row and the source stay as they were.
    expect(statSync(stored).size).toBe(over);
    expect((await datasets(page)).map((r) => r.id)).toEqual([row.id]);
  });
});
