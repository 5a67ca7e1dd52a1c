import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { openFixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/poiFixture.ts in the page.
interface Cluster {
  ids: string[];
  couleur: string | null;
  x: number;
  y: number;
}
interface PoiState {
  clusters: Cluster[];
  drawn: string[];
  target: [number, number, number];
  title: string;
  cursor: string;
}
interface PoiPage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    setTheme(theme: 'dark' | 'light'): void;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    shaderErrors: string[];
    live(): unknown;
    pois: {
      crowd(n: number): void;
      looks(): void;
      select(id: string | null): void;
      measuring(on: boolean): void;
      state(): PoiState;
      bounds(ids: string[]): [number[], number[]];
      head(id: string): [number, number];
      clear(): void;
      terrainDrawn(): boolean;
      capture(): Promise<string>;
    };
  };
}
const win = () => window as unknown as PoiPage;

const { host, openPage } = withHost();
const fixture = withFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
let page: Page;

async function openScene() {
  page = await openPage('scene-pois', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture());
  await page.waitForFunction(() => (window as unknown as PoiPage).sceneFixture?.live());
  await page.evaluate(() => {
    (globalThis as unknown as { win: () => PoiPage }).win = () => window as unknown as PoiPage;
  });
  await page.evaluate(() => win().sceneFixture.setSize(1000, 600));
  await page.evaluate(() => win().sceneFixture.idleWait('timer'));
}

/** A crowd or the looks, once the terrain under them is drawn. */
async function show(what: 'crowd' | 'looks') {
  await page.evaluate((w) => (w === 'crowd' ? win().sceneFixture.pois.crowd(2000) : win().sceneFixture.pois.looks()), what);
  await page.waitForFunction(() => win().sceneFixture.pois.terrainDrawn());
}

const state = async (frames = 3): Promise<PoiState> => {
  await page.evaluate((n) => win().sceneFixture.nextFrames(n), frames);
  return page.evaluate(() => win().sceneFixture.pois.state());
};

async function shot(name: string): Promise<Image> {
  await page.evaluate(() => win().sceneFixture.nextFrames(3));
  const bytes = await page.screenshot({ scale: 'css' });
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

/** How many pixels near (x, y) carry one of the crowd's two pin tints. */
function tinted(image: Image, x: number, y: number, r = 12): number {
  let n = 0;
  for (let dy = -r; dy <= r; dy++)
    for (let dx = -r; dx <= r; dx++) {
      const [R, G, B] = image.pixel(Math.round(x + dx), Math.round(y + dy));
      if ((R > 180 && G > 90 && G < 170 && B < 80) || (R < 80 && G > 120 && B > 180)) n++;
    }
  return n;
}

/** A disc well inside the view, away from its edges. */
const inner = (s: PoiState) => s.clusters.find((c) => c.x > 150 && c.x < 850 && c.y > 120 && c.y < 480 && c.ids.length >= 4)!;

describe('point markers and clusters in the live scene', () => {
  it('collapses 2,000 points seen from above into count discs, the selected one a pin', async () => {
    await openScene();
    await show('crowd');
    const before = await state(6);
    expect(before.clusters.length).toBeGreaterThan(10);
    const clustered = before.clusters.reduce((n, c) => n + c.ids.length, 0);
    expect(clustered + before.drawn.length).toBe(2000);
    const member = inner(before).ids[0];
    await page.evaluate((id) => win().sceneFixture.pois.select(id), member);
    const after = await state();
    expect(after.drawn).toContain(member);
    expect(after.clusters.some((c) => c.ids.includes(member))).toBe(false);
    const [hx, hy] = await page.evaluate((id) => win().sceneFixture.pois.head(id), member);
    for (const c of after.clusters) expect(Math.hypot(c.x - hx, c.y - hy)).toBeGreaterThanOrEqual(33);
    await shot('poi-clusters');
    expect(await page.evaluate(() => win().sceneFixture.shaderErrors)).toEqual([]);
  });

  it('names a hovered disc\'s points in the view\'s title and frames them on a click, but not while measuring', async () => {
    await openScene();
    await show('crowd');
    const s = await state(6);
    const disc = inner(s);
    await page.mouse.move(disc.x, disc.y);
    const hovered = await state(1);
    expect(hovered.cursor).toBe('pointer');
    expect(hovered.title.split('\n')[0]).toMatch(/^Point p\d+$/);
    await shot('poi-cluster-hover');
    await page.evaluate(() => win().sceneFixture.pois.measuring(true));
    await page.mouse.click(disc.x, disc.y);
    expect((await state()).target).toEqual(s.target);
    await page.evaluate(() => win().sceneFixture.pois.measuring(false));
    // Apart enough not to make a double click.
    await page.waitForTimeout(700);
    await page.mouse.click(disc.x, disc.y);
    const framed = await state();
    const [min, max] = await page.evaluate((ids) => win().sceneFixture.pois.bounds(ids), disc.ids);
    framed.target.forEach((v, i) => {
      expect(v).toBeGreaterThanOrEqual(min[i] - 1e-6);
      expect(v).toBeLessThanOrEqual(max[i] + 1e-6);
    });
    expect(framed.target).not.toEqual(s.target);
  });

  it('captures every pin unclustered, and clusters again on the next frame', async () => {
    await openScene();
    await show('crowd');
    const s = await state(6);
    const live = await shot('poi-before-capture');
    // The discs are drawn over the view; under the biggest one the live view shows no pins.
    const disc = s.clusters.reduce((a, b) => (b.ids.length > a.ids.length ? b : a));
    expect(tinted(live, disc.x, disc.y, 8)).toBe(0);
    const bytes = Buffer.from(await page.evaluate(() => win().sceneFixture.pois.capture()), 'base64');
    writeFileSync(path.join(artifactsDir, 'poi-capture.png'), bytes);
    const png = decodePng(bytes);
    expect(png.width).toBe(1000);
    expect(tinted(png, disc.x, disc.y)).toBeGreaterThan(20);
    const again = await state();
    expect(again.clusters.length).toBe(s.clusters.length);
  });

  it.each(['dark', 'light'] as const)('draws the pin looks at a fixed size in the %s theme', async (theme) => {
    await openScene();
    await page.evaluate((t) => win().sceneFixture.setTheme(t), theme);
    await show('looks');
    const image = await shot(`poi-looks-${theme}`);
    const heads = await Promise.all([0, 1, 2, 3, 4, 5].map((i) => page.evaluate((id) => win().sceneFixture.pois.head(id), `look${i}`)));
    expect((await state()).clusters).toEqual([]);
    await page.evaluate(() => win().sceneFixture.pois.clear());
    const bare = await shot(`poi-looks-${theme}-bare`);
    // Every pin is drawn where its head is, the faded one too.
    const changed = ([x, y]: number[]) => {
      let n = 0;
      for (let dy = -6; dy <= 6; dy++)
        for (let dx = -6; dx <= 6; dx++) {
          const [a, b] = [image.pixel(Math.round(x + dx), Math.round(y + dy)), bare.pixel(Math.round(x + dx), Math.round(y + dy))];
          if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) > 30) n++;
        }
      return n;
    };
    expect(heads.map((h) => changed(h) > 40)).toEqual([true, true, true, true, true, true]);
  });
});
