import BetterSqlite3 from 'better-sqlite3';
import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appFolders } from '../tools/harness/environment.mjs';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { artifactsDir } from './harness/browser';
import { withHost } from './harness/withHost';

// The point panel in the real project window: edits that survive going home at once, filing
// through the controller, a snap onto the sampled seabed, and photos, PDFs and videos attached,
// opened in place, downloaded through the host and removed.

let files: Map<string, string>;
const scratch = mkdtempSync(path.join(tmpdir(), 'velmora3-poi-panel-'));
const openerLog = path.join(scratch, 'opener.log');

beforeAll(async () => {
  files = await buildPoisModule();
  execFileSync('convert', ['-size', '64x48', 'gradient:red-blue', path.join(scratch, 'wreck.jpg')]);
  execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc=size=160x120:rate=10', '-t', '4', '-pix_fmt', 'yuv420p', path.join(scratch, 'pass.mp4')]);
  writeFileSync(path.join(scratch, 'report.pdf'), onePagePdf());
}, 180_000);
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const { host, openPage } = withHost({ args: ['--test-control'], env: { VELMORA3_TEST_OPENER_LOG: openerLog } });

function onePagePdf(): string {
  const objects = [
    '<< /Type /Catalog /Pages 2 0 R >>',
    '<< /Type /Pages /Kids [3 0 R] /Count 1 >>',
    '<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>',
    '<< /Length 44 >>\nstream\nBT /F1 18 Tf 20 40 Td (Survey note) Tj ET\nendstream',
    '<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>',
  ];
  let text = '%PDF-1.4\n';
  const offsets: number[] = [];
  objects.forEach((body, i) => {
    offsets.push(text.length);
    text += `${i + 1} 0 obj\n${body}\nendobj\n`;
  });
  const xref = text.length;
  text += `xref\n0 ${objects.length + 1}\n0000000000 65535 f \n${offsets.map((o) => `${String(o).padStart(10, '0')} 00000 n \n`).join('')}`;
  return `${text}trailer\n<< /Size ${objects.length + 1} /Root 1 0 R >>\nstartxref\n${xref}\n%%EOF\n`;
}

// A 41 × 41 grid of soundings 20 m deep around (5, 43), 0.0004° apart, deepening eastwards.
function xyzText(): string {
  let text = 'lon lat depth\n';
  for (let r = -20; r <= 20; r++) for (let k = -20; k <= 20; k++) text += `${5 + k * 0.0004} ${43 + r * 0.0004} ${20 + k * 0.05}\n`;
  return text;
}

async function answerDialogs(answers: unknown[]) {
  const main = new URL(host.urls.main);
  const address = new URL('/__velmora/test-control/dialog', main.origin);
  address.searchParams.set('token', main.searchParams.get('token')!);
  const reply = await fetch(address, { method: 'POST', body: JSON.stringify(answers) });
  expect(reply.status).toBe(200);
}

const database = () => new BetterSqlite3(path.join(host.home, '.config/com.velmora3.app/velmora3.db'), { readonly: true });
function row<T>(sql: string, ...params: unknown[]): T {
  const db = database();
  try {
    return db.prepare(sql).get(...params) as T;
  } finally {
    db.close();
  }
}
const onDisk = (projectPath: string) => path.join(appFolders(host.home).data, projectPath);

interface Seeded {
  projectId: string;
  typed: string;
  plain: string;
  folderId: string;
}

async function seed(page: Page, name: string): Promise<Seeded> {
  return page.evaluate(
    async ([text, projectName]) => {
      const s = (window as any).__pois;
      const project = await s.createProject(projectName, '');
      const req = {
        type: 'import', format: 'xyz', sourceFileName: 'reef.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const terrain = await s.importDataset(project.id, req, await s.runImportWorker(req).result);
      const deb = await s.createPoiType(project.id, { code: 'DEB', label: 'Debris' });
      await s.createPoiType(project.id, { code: 'WRK', label: 'Wreck' });
      const folder = await s.createSiteFolder(project.id, 'Wrecks', null, { family: 'pois', position: 'last' });
      const at = { projectId: project.id, sourceDatasetId: terrain.id, verticalMode: 'absolute', terrainElevation: -20 };
      const typed = await s.createPoi({ ...at, name: 'Anchor', latitude: 43, longitude: 5, elevation: -15, typeId: deb.id, origin: 'manual' });
      const plain = await s.createPoi({ ...at, name: 'Chain', latitude: 43.002, longitude: 5.002, elevation: -12, origin: 'manual', color: '#3fb950' });
      return { projectId: project.id, typed: typed.id, plain: plain.id, folderId: folder.id };
    },
    [xyzText(), name] as const,
  );
}

async function openProject(name: string): Promise<{ page: Page; seeded: Seeded }> {
  const page = await openPage('main', host.urls.main);
  await page.setViewportSize({ width: 1400, height: 900 });
  await loadPoisModule(page, files);
  const seeded = await seed(page, name);
  await page.reload();
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
  await page.locator('.visionneuse:not([data-ouverture])').waitFor({ timeout: 60_000 });
  return { page, seeded };
}

async function choose(page: Page, pointName: string) {
  const site = page.getByRole('complementary', { name: 'Site' });
  await site.getByRole('treeitem', { name: new RegExp(`^${pointName}`) }).first().click();
  await page.locator('.poi-panneau:not([hidden]) .poi-titre', { hasText: pointName }).waitFor();
  return page.locator('.poi-panneau:not([hidden])');
}

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished.catch(() => {}))));
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

async function useTheme(page: Page, theme: string) {
  for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
  expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
}

async function shotsInBothThemes(page: Page, name: string) {
  const first = await page.getAttribute('html', 'data-theme');
  for (const theme of ['dark', 'light']) {
    await useTheme(page, theme);
    await shot(page, `${name}-${theme}`);
  }
  if (first) await useTheme(page, first);
}

describe('the point panel in the project window', () => {
  it('keeps a rename and a comment made just before going home, and files, types and reviews through the database', async () => {
    const { page, seeded } = await openProject('Panel edits');
    const panel = await choose(page, 'Anchor');
    await panel.getByRole('textbox', { name: 'Name' }).fill('Anchor 2');
    await panel.getByRole('textbox', { name: 'Comment' }).fill('Chain runs north');
    await page.locator('.titlebar-back').click();
    await page.locator('.home-carte-nom', { hasText: 'Panel edits' }).waitFor();
    await expect
      .poll(() => row<{ name: string; comment: string }>('SELECT name, comment FROM pois WHERE id = ?', seeded.typed))
      .toEqual({ name: 'Anchor 2', comment: 'Chain runs north' });

    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: 'Panel edits' }) }).first().dblclick();
    await page.locator('.visionneuse:not([data-ouverture])').waitFor({ timeout: 60_000 });
    const again = await choose(page, 'Anchor 2');
    const typeButton = again.getByRole('button', { name: /^Type: / });
    await typeButton.focus();
    await page.keyboard.press('ArrowDown');
    await page.keyboard.press('w');
    await page.keyboard.press('Enter');
    await again.getByRole('button', { name: 'Folder: Not filed' }).click();
    await page.getByRole('option', { name: 'Wrecks' }).click();
    await again.getByRole('group', { name: 'Status' }).getByRole('button', { name: 'Confirmed' }).click();
    await expect
      .poll(() => row<{ code: string; folder_id: string; status: string }>('SELECT t.code, p.folder_id, p.status FROM pois p JOIN poi_types t ON t.id = p.type_id WHERE p.id = ?', seeded.typed))
      .toEqual({ code: 'WRK', folder_id: seeded.folderId, status: 'confirmed' });
    await shotsInBothThemes(page, 'poi-panel-typed');
  }, 180_000);

  it('snaps a point held at a depth back onto the sampled seabed', async () => {
    const { page, seeded } = await openProject('Panel snap');
    const panel = await choose(page, 'Anchor');
    const depth = panel.getByRole('textbox', { name: 'Depth' });
    await depth.fill('7.5');
    await depth.press('Enter');
    await expect.poll(() => row<{ elevation: number; vertical_mode: string }>('SELECT elevation, vertical_mode FROM pois WHERE id = ?', seeded.typed)).toEqual({
      elevation: -7.5, vertical_mode: 'absolute',
    });
    await panel.getByText('Absolute depth').waitFor();
    await panel.getByRole('button', { name: 'Snap to terrain' }).click();
    await expect.poll(() => row<{ vertical_mode: string }>('SELECT vertical_mode FROM pois WHERE id = ?', seeded.typed).vertical_mode).toBe('terrain');
    const { elevation, terrain_elevation } = row<{ elevation: number; terrain_elevation: number }>('SELECT elevation, terrain_elevation FROM pois WHERE id = ?', seeded.typed);
    // (5, 43) is a sounding 20 m deep.
    expect(Math.abs(elevation + 20)).toBeLessThan(0.05);
    expect(terrain_elevation).toBe(elevation);
  }, 180_000);

  it('attaches a photo, a PDF and a video, opens each in place, downloads one and removes one', async () => {
    const { page, seeded } = await openProject('Panel media');
    const panel = await choose(page, 'Chain');
    await shotsInBothThemes(page, 'poi-panel-untyped');
    const input = panel.locator('input[type="file"]');
    for (const file of ['wreck.jpg', 'report.pdf', 'pass.mp4']) {
      await input.setInputFiles(path.join(scratch, file));
      await panel.getByTitle(`View ${file}`).waitFor();
    }
    await panel.locator('.poi-tuile-vignette').waitFor();
    await panel.locator('.poi-tuiles').scrollIntoViewIfNeeded();
    await shotsInBothThemes(page, 'poi-panel-media');

    await panel.getByTitle('View wreck.jpg').click();
    const dialog = page.getByRole('dialog', { name: 'wreck.jpg' });
    await expect.poll(() => dialog.locator('img').evaluate((img: HTMLImageElement) => img.naturalWidth)).toBe(64);
    await shotsInBothThemes(page, 'poi-viewer-photo');
    await page.keyboard.press('Escape');

    await panel.getByTitle('View report.pdf').click();
    const frame = page.getByRole('dialog', { name: 'report.pdf' }).locator('iframe');
    expect(await frame.getAttribute('src')).toMatch(/^blob:.+#toolbar=0&navpanes=0&view=FitH$/);
    await page.keyboard.press('Escape');

    await panel.getByTitle('View pass.mp4').click();
    const video = page.getByRole('dialog', { name: 'pass.mp4' }).locator('video');
    await expect.poll(() => video.evaluate((v: HTMLVideoElement) => v.currentTime), { timeout: 20_000 }).toBeGreaterThan(0.2);
    const target = path.join(scratch, 'copy of pass.mp4');
    await answerDialogs([target]);
    await page.getByRole('button', { name: 'Download' }).click();
    await expect.poll(() => existsSync(target)).toBe(true);
    expect(Buffer.compare(readFileSync(target), readFileSync(path.join(scratch, 'pass.mp4')))).toBe(0);
    await expect.poll(() => (existsSync(openerLog) ? readFileSync(openerLog, 'utf8') : '')).toContain(target);
    await page.keyboard.press('Escape');

    const stored = row<{ project_path: string }>("SELECT project_path FROM poi_attachments WHERE poi_id = ? AND original_filename = 'wreck.jpg'", seeded.plain);
    expect(existsSync(onDisk(stored.project_path))).toBe(true);
    await panel.getByRole('button', { name: 'Remove wreck.jpg' }).click();
    await page.getByRole('dialog', { name: 'Remove "wreck.jpg"?' }).getByRole('button', { name: 'Remove attachment' }).click();
    await panel.getByTitle('View wreck.jpg').waitFor({ state: 'detached' });
    expect(existsSync(onDisk(stored.project_path))).toBe(false);
    expect(existsSync(path.join(scratch, 'wreck.jpg'))).toBe(true);
    expect(row<{ n: number }>('SELECT COUNT(*) AS n FROM poi_attachments WHERE poi_id = ?', seeded.plain).n).toBe(2);
  }, 180_000);
});
