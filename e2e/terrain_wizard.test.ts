import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Browser, Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir, pagesPerTest } from './harness/browser';
import type { RunningHost } from './harness/host';
import { openWizardFixture, startWizardRig, stopWizardRig, type WizardRig } from './harness/wizardPage';

// The import wizard on its own page in the real host's origin: real files
// picked or dropped, the real import workers, and the real project service
// storing into the host's database and project folder.

declare global {
  interface Window {
    __wizard?: { projectId: string; closed: number; datasets: () => Promise<unknown[]>; setTheme: (theme: string) => void };
  }
}

let host: RunningHost;
let browser: Browser;
let rig: WizardRig | undefined;
let files: string;

const repo = path.resolve(import.meta.dirname, '..');
const terrainFixture = (name: string) => path.join(repo, 'tests/fixtures/terrain', name);

function grid(columns: number, rows: number, row: (lon: number, lat: number, depth: number) => string, header = ''): string {
  const lines = header ? [header] : [];
  for (let r = 0; r < rows; r++) for (let c = 0; c < columns; c++) lines.push(row(5 + c * 0.0005, 43 + r * 0.0005, 20 + c * 0.01 + r * 0.02));
  return `${lines.join('\n')}\n`;
}

beforeAll(async () => {
  files = mkdtempSync(path.join(tmpdir(), 'velmora3-wizard-'));
  const comma = (n: number, digits: number) => n.toFixed(digits).replace('.', ',');
  writeFileSync(path.join(files, 'bay_decimal_comma.csv'), grid(40, 40, (lon, lat, d) => `${comma(lon, 5)};${comma(lat, 5)};${comma(d, 2)}`, 'Longitude;Latitude;Depth'));
  writeFileSync(
    path.join(files, 'utm_headerless.txt'),
    grid(40, 40, (lon, lat, d) => `${(523000 + (lon - 5) * 80000).toFixed(1)}\t${(4812000 + (lat - 43) * 111000).toFixed(1)}\t${d.toFixed(2)}`),
  );
  writeFileSync(path.join(files, 'survey.emo'), grid(30, 30, (lon, lat, d) => `${lon.toFixed(6)};${lat.toFixed(6)};${(-d).toFixed(2)};${(-d).toFixed(2)};${(-d).toFixed(2)};0.1;3`));
  writeFileSync(path.join(files, 'big_2000.xyz'), grid(2000, 2000, (lon, lat, d) => `${lon.toFixed(5)} ${lat.toFixed(5)} ${d.toFixed(1)}`));
  writeFileSync(path.join(files, 'chart.png'), Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a, 0, 0, 0, 13, 0x49, 0x48, 0x44, 0x52]));
  rig = await startWizardRig();
  ({ host, browser } = rig);
}, 180_000);

afterAll(async () => {
  await stopWizardRig(rig);
  if (files) rmSync(files, { recursive: true, force: true });
});

const openPage = pagesPerTest(() => browser);
const appData = () => path.join(host.home, '.local/share/com.velmora3.app');

// Prepended to an import worker: nothing it posts after "Building the terrain"
// reaches the page, so the page sees a build that has not ended yet.
const holdAtBuilding = `{const post=self.postMessage.bind(self);let held=false;self.postMessage=(m,t)=>{if(held)return;post(m,t);held=m?.type==='progress'&&m.phase==='Building the terrain';};}\n`;

async function openWizard({ holdBuilding = false } = {}): Promise<Page> {
  const page = await openPage('wizard', host.urls.main);
  await page.setViewportSize({ width: 1100, height: 760 });
  await openWizardFixture(page, rig!, holdBuilding ? holdAtBuilding : '');
  await page.getByText('Drop a gridded survey').waitFor();
  await page.waitForFunction(() => window.__wizard !== undefined);
  return page;
}

const pick = (page: Page, file: string) => page.locator('.coq-depot-cadre input[type=file]').setInputFiles(file);
const dialog = (page: Page) => page.getByRole('dialog').first();

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

async function importAndReview(page: Page) {
  await page.getByRole('button', { name: 'Import', exact: true }).click();
  await page.getByText('is in the site.').waitFor({ timeout: 60_000 });
}

describe('the terrain import wizard in Chromium through the real host', () => {
  it('imports a decimal-comma text to review, stores its row and source, and removes it again', async () => {
    const page = await openWizard();
    await pick(page, path.join(files, 'bay_decimal_comma.csv'));
    await page.getByText('1,600 rows · 3 columns').waitFor();
    expect(await page.getByRole('radio', { name: 'Semicolon' }).getAttribute('aria-checked')).toBe('true');
    await page.getByText('set because every value is positive').waitFor();
    await importAndReview(page);
    const facts = await page.locator('.coq-faits').innerText();
    expect(facts).toContain('1,600');
    expect(facts).toContain('WGS84');
    const [row] = (await page.evaluate(() => window.__wizard!.datasets())) as { id: string; source_path: string; name: string; delimiter: string; elevation_sign: string }[];
    expect(row).toMatchObject({ name: 'bay_decimal_comma.csv', delimiter: 'semicolon', elevation_sign: 'depth' });
    expect(readFileSync(path.join(appData(), row.source_path), 'utf8')).toBe(readFileSync(path.join(files, 'bay_decimal_comma.csv'), 'utf8'));

    await page.getByRole('button', { name: 'Remove from site' }).click();
    await page.getByText('1,600 rows · 3 columns').waitFor();
    expect(await page.evaluate(() => window.__wizard!.datasets())).toEqual([]);
  });

  it('asks for the zone of a headerless UTM file before importing it', async () => {
    const page = await openWizard();
    await pick(page, path.join(files, 'utm_headerless.txt'));
    await page.getByText("Type the survey's UTM zone (1–60): it cannot be read from the numbers.").waitFor();
    expect(await page.getByRole('button', { name: 'Import', exact: true }).isDisabled()).toBe(true);
    await page.getByRole('textbox', { name: 'UTM zone' }).fill('31');
    await page.getByRole('textbox', { name: 'UTM zone' }).press('Enter');
    await importAndReview(page);
    expect(await page.locator('.coq-faits').innerText()).toContain('UTM 31N → WGS84');
  });

  it.each([
    ['a GeoTIFF', terrainFixture('geotiff/wgs84_int16.tif'), 'GeoTIFF'],
    ['a NetCDF grid', terrainFixture('netcdf/cf_desc_lat.nc'), 'NetCDF / GMT grid'],
    ['an EMODnet file', 'survey.emo', 'EMODnet .emo'],
  ])('imports %s straight from its confirmation', async (_kind, file, kindText) => {
    const page = await openWizard();
    await pick(page, path.isAbsolute(file) ? file : path.join(files, file));
    await page.locator('.coq-fichier-meta', { hasText: kindText }).waitFor();
    await importAndReview(page);
    expect(await page.evaluate(() => window.__wizard!.datasets())).toHaveLength(1);
  });

  it.each([
    ['a PNG', 'chart.png'],
    ['a netCDF-4 / HDF5 file', terrainFixture('netcdf/cf_desc_lat_nc4.nc')],
  ])('refuses %s as not a terrain file', async (_kind, file) => {
    const page = await openWizard();
    await pick(page, path.isAbsolute(file) ? file : path.join(files, file));
    await page.getByText('is not a terrain file Velmora can read', { exact: false }).waitFor();
    expect(await page.getByRole('heading', { name: 'Could not import this file' }).isVisible()).toBe(true);
  });

  it('asks before closing a running import, and a cancel while building returns to Describe', async () => {
    const page = await openWizard({ holdBuilding: true });
    await pick(page, path.join(files, 'big_2000.xyz'));
    await page.getByText('4,000,000 rows · 3 columns').waitFor({ timeout: 30_000 });
    await page.getByRole('radio', { name: 'Comma' }).click();
    await page.getByRole('radio', { name: 'Whitespace' }).click();
    await page.getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByRole('button', { name: 'Close' }).first().click();
    const question = page.getByRole('dialog', { name: 'Stop importing this file?' });
    await question.waitFor();
    expect(await page.evaluate(() => document.activeElement?.textContent)).toBe('Keep importing');
    await question.getByRole('button', { name: 'Keep importing' }).click();
    await page.getByText('Building the terrain', { exact: false }).waitFor({ timeout: 60_000 });
    await page.getByRole('button', { name: 'Cancel' }).click();
    await page.getByText('4,000,000 rows · 3 columns').waitFor();
    expect(await page.getByRole('radio', { name: 'Whitespace' }).getAttribute('aria-checked')).toBe('true');
    expect(await page.evaluate(() => window.__wizard!.datasets())).toEqual([]);

    await page.getByRole('button', { name: 'Import', exact: true }).click();
    await page.getByRole('button', { name: 'Close' }).first().click();
    await page.getByRole('button', { name: 'Stop and close' }).click();
    await page.waitForFunction(() => window.__wizard!.closed === 1);
    expect(await page.getByRole('dialog').count()).toBe(0);
    expect(await page.evaluate(() => window.__wizard!.datasets())).toEqual([]);
  }, 180_000);

  it('takes a file dropped on its drop zone', async () => {
    const page = await openWizard();
    await page.evaluate(() => {
      const zone = document.querySelector('.coq-depot')!;
      const data = new DataTransfer();
      data.items.add(new File(['lon lat depth\n5.0 43.0 12\n5.001 43.0 13\n5.0 43.001 14\n5.001 43.001 15\n'], 'dropped.xyz'));
      for (const type of ['dragenter', 'dragover', 'drop']) zone.dispatchEvent(new DragEvent(type, { bubbles: true, cancelable: true, dataTransfer: data }));
    });
    await page.getByText('4 rows · 3 columns').waitFor();
    expect(await dialog(page).locator('.coq-fichier-nom').innerText()).toBe('dropped.xyz');
  });

  it.each(['dark', 'light', 'gris'] as const)('shows every step in the %s theme', async (theme) => {
    const page = await openWizard();
    await page.evaluate((t) => window.__wizard!.setTheme(t), theme);
    await shot(page, `terrain-wizard-${theme}-file`);
    await pick(page, path.join(files, 'utm_headerless.txt'));
    await page.getByText('1,600 rows · 3 columns').waitFor();
    await shot(page, `terrain-wizard-${theme}-describe`);
    await page.getByRole('textbox', { name: 'UTM zone' }).fill('31');
    await page.getByRole('textbox', { name: 'UTM zone' }).press('Enter');
    await importAndReview(page);
    await shot(page, `terrain-wizard-${theme}-review`);
    await page.getByRole('button', { name: 'Done' }).click();
    await page.getByRole('button', { name: 'Import terrain…' }).click();
    await pick(page, terrainFixture('geotiff/wgs84_int16.tif'));
    await page.locator('.coq-fichier-meta', { hasText: 'GeoTIFF' }).waitFor();
    await shot(page, `terrain-wizard-${theme}-raster`);
    await page.getByRole('button', { name: 'Back' }).click();
    await pick(page, path.join(files, 'chart.png'));
    await page.getByText('is not a terrain file', { exact: false }).waitFor();
    await shot(page, `terrain-wizard-${theme}-error`);
  });
});
