import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng } from './harness/png';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';

// Relative navigation between two live vehicles fed by an outside sender through the real host,
// on the scene fixture page: the figures, the alert, its link line, the chip and the table.

interface Alert {
  a: string;
  b: string;
  cpaM: number;
  tcpaS: number;
  sansFix?: string[];
}
interface RelnavPage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    setTheme(theme: 'dark' | 'light' | 'gris'): void;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    live(): unknown;
    terrain: { look(position: [number, number, number], target: [number, number, number]): void; centre(id: string): readonly [number, number] };
    vehicles: { addTerrain(id: string): void; settleTerrain(): void; memory(): { geometries: number } };
    relnav: {
      start(layerId: string, ports: Record<'a' | 'b', number>): Promise<void>;
      geodeticOf(x: number, z: number): { lat: number; lon: number };
      alerts(): Alert[];
      pair(): { timestamp: number; rangeRateMPerS: number | null; trend: string; rangeRateMetric: string | null } | null;
      line(): { visible: boolean; colour: number; midpoint: [number, number] } | null;
      showLines(shown: boolean): void;
      setNarrow(narrow: boolean): void;
      stop(): void;
    };
  };
}
const win = () => window as unknown as RelnavPage;

const { host, openPage } = withHost();
const { bound, freePort } = udpSockets();
let fixture: FixturePage;
let bridgeElement: string;

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
  const main = await (await fetch(host.urls.main)).text();
  bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0] ?? '';
}, 180_000);
afterAll(() => removeFixturePage(fixture));

function pvlm(seq: number, lat: number, lon: number, depth: number, heading: number): string {
  const body = `PVLM,${seq},,${lat.toFixed(9)},${lon.toFixed(9)},${depth.toFixed(2)},${heading.toFixed(1)}`;
  let sum = 0;
  for (const c of body) sum ^= c.charCodeAt(0);
  return `$${body}*${sum.toString(16).toUpperCase().padStart(2, '0')}\r\n`;
}

async function page(): Promise<Page> {
  const p = await openPage('relnav', host.urls.main);
  await p.emulateMedia({ reducedMotion: 'reduce' });
  await p.context().grantPermissions(['local-network-access']);
  await openFixturePage(p, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
  await p.waitForFunction(() => (window as unknown as RelnavPage).sceneFixture?.live());
  await p.evaluate(() => {
    (globalThis as unknown as { win: () => RelnavPage }).win = () => window as unknown as RelnavPage;
  });
  await p.evaluate(() => win().sceneFixture.setSize(640, 400));
  await p.evaluate(() => win().sceneFixture.idleWait('timer'));
  return p;
}

const rgb = (hex: number) => [(hex >> 16) & 255, (hex >> 8) & 255, hex & 255];

describe('relative navigation between two live vehicles', () => {
  it('alerts on a head-on course from 400 m, draws the pair in the alert colour, and keeps the alert without a fix once the sender stops', async () => {
    expect(bridgeElement).not.toBe('');
    const p = await page();
    await p.evaluate(() => win().sceneFixture.vehicles.addTerrain('bowl'));
    const [cx, cz] = await p.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
    await p.evaluate(([x, z]) => win().sceneFixture.terrain.look([x, 250, z + 380], [x, -20, z]), [cx, cz]);
    await p.waitForFunction(() => win().sceneFixture.vehicles.memory().geometries > 0, undefined, { timeout: 30_000 });
    await p.evaluate(() => win().sceneFixture.vehicles.settleTerrain());
    const ports = { a: await freePort(), b: await freePort() };
    await p.evaluate(([ports]) => win().sceneFixture.relnav.start('bowl', ports), [ports] as const);
    const west = await p.evaluate(([x, z]) => win().sceneFixture.relnav.geodeticOf(x - 200, z), [cx, cz]);
    const east = await p.evaluate(([x, z]) => win().sceneFixture.relnav.geodeticOf(x + 200, z), [cx, cz]);
    const lonPerMetre = (east.lon - west.lon) / 400;

    // Each closes at 1 m/s, four fixes a second, from the sender's clock.
    const socket = await bound();
    const t0 = Date.now();
    let seq = 0;
    const sendAll = () => {
      const s = (Date.now() - t0) / 1000;
      seq++;
      socket.send(pvlm(seq, west.lat, west.lon + s * lonPerMetre, 20, 90), ports.a, '127.0.0.1');
      socket.send(pvlm(seq, east.lat, east.lon - s * lonPerMetre, 20, 270), ports.b, '127.0.0.1');
    };
    sendAll();
    const sender = setInterval(sendAll, 250);
    try {
      await p.waitForFunction(() => win().sceneFixture.relnav.alerts().length > 0, undefined, { timeout: 20_000 });
      const [first, pairAt] = await p.evaluate(() => [win().sceneFixture.relnav.alerts()[0], win().sceneFixture.relnav.pair()!.timestamp] as const);
      expect(first).toMatchObject({ a: 'a', b: 'b' });
      expect(first.sansFix).toBeUndefined();
      expect(first.cpaM).toBeLessThan(0.5);
      expect(Math.abs(first.tcpaS - (200 - (pairAt - t0) / 1000))).toBeLessThan(2);

      // The chip names the pair, its closest approach and what is left of the 200 s.
      const chip = p.locator('.relnav-puce');
      const chipText = (await chip.textContent())!;
      const leftS = 200 - (Date.now() - t0) / 1000;
      const shown = /^Alpha ↔ Bravo · CPA 0\.0 m in 3 min (\d+) s$/.exec(chipText);
      expect(shown, chipText).not.toBeNull();
      expect(Math.abs(180 + Number(shown![1]) - leftS)).toBeLessThan(2);
      mkdirSync(artifactsDir, { recursive: true });
      await chip.screenshot({ path: path.join(artifactsDir, 'relnav-chip.png') });

      await p.waitForFunction(() => win().sceneFixture.relnav.pair()?.trend === 'closing', undefined, { timeout: 10_000 });
      const pair = (await p.evaluate(() => win().sceneFixture.relnav.pair()))!;
      expect(pair.rangeRateMetric).toBe('slant');
      expect(pair.rangeRateMPerS!).toBeCloseTo(-2, 0);

      // The chip opens the table; the open table hides a chip whose pair still has its fixes.
      await chip.click();
      const row = p.locator('.relnav-table tbody tr');
      await expect.poll(() => row.locator('td').allTextContents()).toEqual([
        'Alpha → Bravo', expect.stringMatching(/^\d+ m$/), '90°', '0 m', '+0°', '-2.0 m/s', expect.stringMatching(/^0\.0 m in \d min( \d+ s)?$/), 'CLOSING',
      ]);
      expect(await row.locator('td').nth(1).getAttribute('title')).toBe('Slant range');
      expect(await row.getAttribute('data-alerte')).toBe('oui');
      expect(await chip.count()).toBe(0);
      const table = p.locator('.relnav-plaque');
      for (const theme of ['dark', 'light', 'gris'] as const) {
        await p.evaluate((t) => win().sceneFixture.setTheme(t), theme);
        await p.waitForTimeout(400);
        await table.screenshot({ path: path.join(artifactsDir, `relnav-table-${theme}.png`) });
      }
      await p.evaluate(() => win().sceneFixture.setTheme('dark'));
      await p.evaluate(() => win().sceneFixture.relnav.setNarrow(true));
      await expect.poll(() => p.locator('.relnav-table th').allTextContents()).toEqual(['Pair', 'Range', 'Bearing', 'Vertical', 'Closest approach', 'Trend']);
      await p.waitForTimeout(400);
      writeFileSync(path.join(artifactsDir, 'relnav-table-narrow.png'), await p.screenshot({ scale: 'css' }));
      await p.evaluate(() => win().sceneFixture.relnav.setNarrow(false));

      await p.evaluate(() => win().sceneFixture.nextFrames(3));
      const line = (await p.evaluate(() => win().sceneFixture.relnav.line()))!;
      expect(line).toMatchObject({ visible: true, colour: 0xffc53d });
      const shot = await p.screenshot({ scale: 'css' });
      writeFileSync(path.join(artifactsDir, 'relnav-lines.png'), shot);
      await p.evaluate(() => win().sceneFixture.relnav.showLines(false));
      await p.evaluate(() => win().sceneFixture.nextFrames(2));
      const behind = decodePng(await p.screenshot({ scale: 'css' }));
      await p.evaluate(() => win().sceneFixture.relnav.showLines(true));
      const [mx, my] = line.midpoint.map(Math.round);
      const seen = decodePng(shot).pixel(mx, my).slice(0, 3);
      const want = rgb(0xffc53d).map((c, i) => 0.85 * c + 0.15 * behind.pixel(mx, my)[i]);
      for (let i = 0; i < 3; i++) expect(Math.abs(seen[i] - want[i]), `channel ${i}: ${seen} against ${want}`).toBeLessThan(16);
    } finally {
      clearInterval(sender);
    }

    const stoppedAt = Date.now();
    await p.waitForFunction(() => win().sceneFixture.relnav.alerts()[0]?.sansFix !== undefined, undefined, { timeout: 10_000 });
    expect((await p.evaluate(() => win().sceneFixture.relnav.alerts()))[0].sansFix).toEqual(['a', 'b']);
    // A lost fix shows over the open table.
    await expect.poll(() => p.locator('.relnav-puce').textContent()).toMatch(/^Alpha ↔ Bravo · Both no fix · last CPA \d+\.\d m$/);
    expect(Date.now() - stoppedAt).toBeLessThan(8000);
    await p.locator('.relnav-puce').screenshot({ path: path.join(artifactsDir, 'relnav-chip-no-fix.png') });
    expect(await p.locator('.relnav-table tbody td').allTextContents()).toEqual(['Alpha → Bravo', '--', '--', '--', '--', '--', '--', '--']);
    await p.evaluate(() => win().sceneFixture.nextFrames(2));
    expect((await p.evaluate(() => win().sceneFixture.relnav.line()))!.visible).toBe(false);
    await p.evaluate(() => win().sceneFixture.relnav.stop());
  }, 150_000);
});
