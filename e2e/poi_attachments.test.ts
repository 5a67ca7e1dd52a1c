import { execFileSync } from 'node:child_process';
import { randomBytes } from 'node:crypto';
import { closeSync, existsSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync, writeSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { appFolders } from '../tools/harness/environment.mjs';
import { buildPoisModule, loadPoisModule } from './fixtures/poisModule';
import { withHost } from './harness/withHost';

// Attachments copied through the host's real file plug-in into each point's media folder,
// stored rows that name files outside their point's folder refused, and a bulk delete's folders gone.

let files: Map<string, string>;
const scratch = mkdtempSync(path.join(tmpdir(), 'velmora3-poi-files-'));
const BIG_MIB = 300;

beforeAll(async () => {
  files = await buildPoisModule();
  execFileSync('convert', ['-size', '64x48', 'gradient:red-blue', path.join(scratch, 'wreck.JPG')]);
  execFileSync('ffmpeg', ['-loglevel', 'error', '-f', 'lavfi', '-i', 'testsrc=size=160x120:rate=10', '-t', '1', '-pix_fmt', 'yuv420p', path.join(scratch, 'pass.mp4')]);
  writeFileSync(path.join(scratch, 'report.pdf'), onePagePdf());
  const big = openSync(path.join(scratch, 'dive.mp4'), 'w');
  for (let i = 0; i < BIG_MIB; i++) writeSync(big, randomBytes(1024 * 1024));
  closeSync(big);
}, 180_000);
afterAll(() => rmSync(scratch, { recursive: true, force: true }));

const { host, openPage } = withHost({ args: ['--test-control'] });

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

const onDisk = (projectPath: string) => path.join(appFolders(host.home).data, projectPath);

async function pointsPage(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  await loadPoisModule(page, files);
  await page.evaluate(() => (window as any).__pois.fileInput());
  return page;
}

async function seedPoints(page: Page, count: number): Promise<{ projectId: string; ids: string[] }> {
  return page.evaluate(async (n) => {
    const s = (window as any).__pois;
    const project = await s.createProject(`Points ${Math.random()}`, '');
    const ids: string[] = [];
    for (let i = 0; i < n; i++) ids.push((await s.createPoi({ projectId: project.id, latitude: 43, longitude: 5, elevation: -40 })).id);
    return { projectId: project.id, ids };
  }, count);
}

async function attach(page: Page, projectId: string, poiId: string, file: string, type: string) {
  await page.locator('#poi-fixture-files').setInputFiles(path.join(scratch, file));
  return page.evaluate(
    async ([p, q, t]) => {
      const s = (window as any).__pois;
      const picked = s.pickedFile(t);
      const stored = await s.storeAttachmentFile(p, q, picked);
      const row = await s.createPoiAttachment({ poiId: q, type: s.attachmentTypeOfMime(t), originalFilename: picked.name, projectPath: stored.projectPath, mimeType: t });
      return { ...stored, row };
    },
    [projectId, poiId, type] as const,
  );
}

// The renderers' resident memory, in KiB, from /proc, for the processes this browser runs.
async function renderersRssKiB(page: Page): Promise<number> {
  const cdp = await page.context().browser()!.newBrowserCDPSession();
  const { processInfo } = (await cdp.send('SystemInfo.getProcessInfo')) as { processInfo: { type: string; id: number }[] };
  await cdp.detach();
  let sum = 0;
  for (const { type, id } of processInfo) {
    if (type !== 'renderer') continue;
    const status = readFileSync(`/proc/${id}/status`, 'utf8');
    sum += Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
  }
  return sum;
}

const UUID = '[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}';

describe('point attachments through the host', () => {
  it.each([
    ['a JPEG', 'wreck.JPG', 'image/jpeg', 'jpg'],
    ['a one-page PDF', 'report.pdf', 'application/pdf', 'pdf'],
    ['an MP4', 'pass.mp4', 'video/mp4', 'mp4'],
  ])('stores %s in its point folder under a UUID, with identical bytes', async (_, file, type, extension) => {
    const page = await pointsPage();
    const { projectId, ids } = await seedPoints(page, 1);
    const stored = await attach(page, projectId, ids[0], file, type);
    expect(stored.projectPath).toMatch(new RegExp(`^projects/${projectId}/media/poi/${ids[0]}/${UUID}\\.${extension}$`));
    expect(Buffer.compare(readFileSync(onDisk(stored.projectPath)), readFileSync(path.join(scratch, file)))).toBe(0);
    const back = await page.evaluate(async ([p, row]) => Array.from(await (window as any).__pois.readAttachmentBytes(p, row)).length, [projectId, stored.row] as const);
    expect(back).toBe(readFileSync(path.join(scratch, file)).length);
  });

  it(`copies ${BIG_MIB} MiB without the renderer holding it`, async () => {
    const page = await pointsPage();
    const { projectId, ids } = await seedPoints(page, 1);
    // The level before is the settled one: the home screen behind is still loading for a while.
    let before = await renderersRssKiB(page);
    for (let settled = 0, tries = 0; settled < 3 && tries < 30; tries++) {
      await new Promise((resolve) => setTimeout(resolve, 500));
      const now = await renderersRssKiB(page);
      settled = Math.abs(now - before) < 2048 ? settled + 1 : 0;
      before = now;
    }
    let peak = before;
    let storing = true;
    const sampling = (async () => {
      while (storing) {
        peak = Math.max(peak, await renderersRssKiB(page));
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    })();
    const stored = await attach(page, projectId, ids[0], 'dive.mp4', 'video/mp4').finally(() => (storing = false));
    await sampling;
    expect(Buffer.compare(readFileSync(onDisk(stored.projectPath)), readFileSync(path.join(scratch, 'dive.mp4')))).toBe(0);
    expect((peak - before) / 1024).toBeLessThan(100);
  }, 240_000);

  it.each([
    ['another point’s file', (p: string, _q: string, o: string) => `projects/${p}/media/poi/${o}/victim.jpg`],
    ['a file of another project', (_p: string, q: string) => `projects/elsewhere/media/poi/${q}/victim.jpg`],
    ['a path that climbs out', (p: string, q: string) => `projects/${p}/media/poi/${q}/../../../../elsewhere/victim.jpg`],
  ])('refuses a row naming %s, and deleting it leaves that file', async (_, pathOf) => {
    const page = await pointsPage();
    const { projectId, ids } = await seedPoints(page, 2);
    const projectPath = pathOf(projectId, ids[0], ids[1]);
    mkdirSync(path.dirname(onDisk(projectPath)), { recursive: true });
    writeFileSync(onDisk(projectPath), 'keep me');
    const outcome = await page.evaluate(
      async ([p, q, stored]) => {
        const s = (window as any).__pois;
        const row = await s.createPoiAttachment({ poiId: q, type: 'photo', originalFilename: 'v.jpg', projectPath: stored, mimeType: 'image/jpeg' });
        const read = await s.readAttachmentBytes(p, row).then(() => 'read', (e: Error) => e.message);
        await s.deletePoiAttachment(p, row);
        return { read, left: (await s.listPoiAttachments(q)).length };
      },
      [projectId, ids[0], projectPath] as const,
    );
    expect(outcome).toEqual({ read: "This attachment's file lies outside its point's folder.", left: 0 });
    expect(readFileSync(onDisk(projectPath), 'utf8')).toBe('keep me');
  });

  it('removes the media folders of deleted points', async () => {
    const page = await pointsPage();
    const { projectId, ids } = await seedPoints(page, 3);
    const stored: string[] = [];
    for (const id of ids.slice(0, 2)) stored.push((await attach(page, projectId, id, 'wreck.JPG', 'image/jpeg')).projectPath);
    expect(stored.every((p) => existsSync(onDisk(p)))).toBe(true);
    const left = await page.evaluate(async ([p, gone]) => {
      const s = (window as any).__pois;
      await s.deletePois(p, gone);
      return (await s.listPois(p)).length;
    }, [projectId, ids] as const);
    expect(left).toBe(0);
    for (const id of ids) expect(existsSync(onDisk(`projects/${projectId}/media/poi/${id}`))).toBe(false);
  });
});
