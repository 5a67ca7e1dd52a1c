import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { lensPixel, type LensUniforms } from '../web/scene/underwater/lensShader';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/seaFixture.ts in the page.
type Info = { geometries: number; textures: number; programs: number };
interface SeaPage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    setTheme(theme: string): void;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    shaderErrors: string[];
    live(): {
      terrain: { hasVisibleChunk(): boolean };
      warmUp: { rendusSuspendus: number };
      removeLayer(id: string): void; setLayerWaterStyle(id: string, style: unknown): void; setLayerExaggeration(id: string, e: number): void };
    terrain: { look(position: [number, number, number], target: [number, number, number]): void; probe(x: number, z: number): number | null };
    sea: {
      addShelf(id: string): void;
      box(id: string): readonly [number, number, number, number];
      screenOf(x: number, y: number, z: number): readonly [number, number];
      showSea(id: string, patch?: Record<string, unknown>): void;
      ruler(): { corner: number; side: number; depths: number[]; shown: number[]; textures: string[]; boxes: Box[] };
      underwater(on: boolean): void;
      lensTarget(): string;
      tether(anchor: [number, number, number], vehicle: [number, number, number], length: number): void;
      corridor(x0: number, x1: number, z: number, halfWidth: number): void;
      freeAll(): void;
      info(): Info;
      lensReadback(points: [number, number][]): { width: number; height: number; pixels: number[][]; lens: LensUniforms; halfFloat: boolean };
    };
  };
}
declare const win: () => SeaPage;
type Box = { depth?: number; x0: number; y0: number; x1: number; y1: number };
/** Whether two boxes overlap or come within 2 px of each other. */
const within2px = (a: Box, b: Box) => a.x0 < b.x1 + 2 && a.x1 > b.x0 - 2 && a.y0 < b.y1 + 2 && a.y1 > b.y0 - 2;

const { host, openPage } = withHost();
let fixture: FixturePage;
let page: Page;
let shelf: readonly [number, number, number, number];

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
}, 180_000);
afterAll(() => removeFixturePage(fixture));

/** The fixture page in a 1000 × 600 view, with the shelf terrain when asked. */
async function openScene(withShelf: boolean) {
  page = await openPage('scene-sea', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture);
  await page.waitForFunction(() => (window as unknown as SeaPage).sceneFixture?.live());
  await page.evaluate(() => {
    (globalThis as unknown as { win: () => SeaPage }).win = () => window as unknown as SeaPage;
    win().sceneFixture.idleWait('timer');
  });
  await page.evaluate(() => win().sceneFixture.setSize(1000, 600));
  await page.evaluate(() => win().sceneFixture.setTheme('dark'));
  if (withShelf) await addShelf();
}

async function addShelf() {
  await page.evaluate(() => win().sceneFixture.sea.addShelf('shelf'));
  shelf = await page.evaluate(() => win().sceneFixture.sea.box('shelf'));
  await page.waitForFunction(() => win().sceneFixture.live().terrain.hasVisibleChunk() && win().sceneFixture.live().warmUp.rendusSuspendus === 0);
}

async function shot(name: string): Promise<Image> {
  await page.evaluate(() => win().sceneFixture.nextFrames(3));
  const bytes = await page.screenshot({ scale: 'css' });
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

const look = (position: [number, number, number], target: [number, number, number]) =>
  page.evaluate(([p, t]) => win().sceneFixture.terrain.look(p, t), [position, target] as const);

/** Share of the pixels in a box around (cx, cy) that the second picture leaves (nearly) unchanged. */
function unchangedShare(before: Image, after: Image, cx: number, cy: number, half: number): number {
  let same = 0;
  let all = 0;
  for (let y = Math.round(cy - half); y < cy + half; y++) {
    for (let x = Math.round(cx - half); x < cx + half; x++) {
      const a = before.pixel(x, y);
      const b = after.pixel(x, y);
      all += 1;
      if (Math.abs(a[0] - b[0]) + Math.abs(a[1] - b[1]) + Math.abs(a[2] - b[2]) <= 6) same += 1;
    }
  }
  return same / all;
}

describe('sea, depth ruler and realistic view in the live scene', () => {
  it('draws the lens as its formula says, grain 0, over a smooth known picture', async () => {
    await openScene(false);
    const points: [number, number][] = [];
    for (let i = 0; i < 20; i++) points.push([40 + ((i * 97) % 920), 30 + ((i * 53) % 540)]);
    const back = await page.evaluate((p) => win().sceneFixture.sea.lensReadback(p), points);
    const { width: w, height: h } = back;
    const clampTexel = (t: number, n: number) => Math.min(Math.max(t, 0.5 / n), 1 - 0.5 / n);
    const source = (u: number, v: number): [number, number, number] => {
      const cu = clampTexel(u, w);
      const cv = clampTexel(v, h);
      return [0.15 + 0.6 * cu, 0.1 + 0.7 * cv, 0.55 + 0.3 * (cu - cv)];
    };
    points.forEach(([x, y], i) => {
      const expected = lensPixel(source, (x + 0.5) / w, (y + 0.5) / h, back.lens).map((c) => Math.round(Math.min(Math.max(c, 0), 1) * 255));
      for (let c = 0; c < 3; c++) expect(Math.abs(back.pixels[i][c] - expected[c]), `pixel ${x},${y} channel ${c}`).toBeLessThanOrEqual(2);
    });
    console.info(`Lens pass render target: ${back.halfFloat ? 'half-float' : '8-bit'}`);
  });

  it('shows the sea over the shelf at 0 m and the corridor on the seabed from 5 km without depth fighting', async () => {
    await openScene(true);
    const [minX, minZ, , maxZ] = shelf;
    const plateau: [number, number, number] = [minX + 2500, 0, (minZ + maxZ) / 2];
    await look([plateau[0] + 1200, 3000, plateau[2] + 3900], plateau);
    const dry = await shot('sea-shelf-dry-5km');
    await page.evaluate(() => win().sceneFixture.sea.showSea('shelf', { showSides: false }));
    const wet = await shot('sea-shelf-wet-5km');
    const [sx, sy] = await page.evaluate((p) => win().sceneFixture.sea.screenOf(...p), plateau);
    expect(unchangedShare(dry, wet, sx, sy, 60)).toBeLessThan(0.005);

    const track: [number, number, number] = [minX + 7500, -300, (minZ + maxZ) / 2];
    await page.evaluate(() => win().sceneFixture.live().setLayerWaterStyle('shelf', { visible: false, opacity: 0.22, color: '#8fa8b3', depthGradient: true, showSurface: true, showSides: true, realisticSurface: false }));
    await look([track[0] - 1500, 2500, track[2] + 3900], track);
    const bare = await shot('sea-seabed-5km');
    await page.evaluate(([x, z]) => win().sceneFixture.sea.corridor(x - 1500, x + 1500, z, 150), [track[0], track[2]]);
    const painted = await shot('sea-corridor-5km');
    const [cx, cy] = await page.evaluate(([x, z]) => win().sceneFixture.sea.screenOf(x, -300, z), [track[0], track[2]]);
    expect(unchangedShare(bare, painted, cx, cy, 8)).toBeLessThan(0.01);
  });

  it('moves the depth ruler to another corner as the camera orbits and re-bakes its labels on a theme change', async () => {
    await openScene(true);
    const [minX, minZ, maxX, maxZ] = shelf;
    const c: [number, number, number] = [(minX + maxX) / 2, -200, (minZ + maxZ) / 2];
    // Five times deeper, so the ruler is tall enough from 9 km for all its labels to compete.
    await page.evaluate(() => {
      win().sceneFixture.sea.showSea('shelf');
      win().sceneFixture.live().setLayerExaggeration('shelf', 5);
    });
    const corners: number[] = [];
    for (const [i, angle] of [30, 120, 210, 300].entries()) {
      const a = (angle * Math.PI) / 180;
      await look([c[0] + 7000 * Math.sin(a), 3000, c[2] + 7000 * Math.cos(a)], [c[0], -1000, c[2]]);
      await shot(`sea-ruler-${i}`);
      const ruler = await page.evaluate(() => win().sceneFixture.sea.ruler());
      expect(ruler.shown).toContain(0);
      expect(ruler.shown).toContain(ruler.depths.at(-1));
      expect(ruler.shown.length).toBeGreaterThanOrEqual(3);
      corners.push(ruler.corner);
    }
    expect(new Set(corners).size).toBeGreaterThan(1);
    const before = await page.evaluate(() => win().sceneFixture.sea.ruler().textures);
    await page.evaluate(() => win().sceneFixture.setTheme('light'));
    await shot('sea-ruler-light');
    const after = await page.evaluate(() => win().sceneFixture.sea.ruler().textures);
    expect(after.every((t, i) => t !== before[i])).toBe(true);
    await page.evaluate(() => win().sceneFixture.setTheme('dark'));
  });

  it('keeps the depth ruler off a panel laid over its labels, and comes back when the panel goes', async () => {
    await openScene(true);
    const [minX, minZ, maxX, maxZ] = shelf;
    const c: [number, number, number] = [(minX + maxX) / 2, -200, (minZ + maxZ) / 2];
    await page.evaluate(() => {
      win().sceneFixture.sea.showSea('shelf');
      win().sceneFixture.live().setLayerExaggeration('shelf', 5);
    });
    const a = (30 * Math.PI) / 180;
    await look([c[0] + 7000 * Math.sin(a), 3000, c[2] + 7000 * Math.cos(a)], [c[0], -1000, c[2]]);
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    const free = await page.evaluate(() => win().sceneFixture.sea.ruler());
    const bottom = free.boxes.find((b) => b.depth === free.depths.at(-1))!;
    expect(bottom).toBeDefined();

    // A view bar over the bottom label, as a sibling of the view like the real one.
    const bar = { x0: bottom.x0 - 10, y0: bottom.y0 - 6, x1: bottom.x1 + 10, y1: bottom.y1 + 6 };
    await page.evaluate(async (b) => {
      const view = document.querySelector('.viewport-canvas')!;
      const origin = view.getBoundingClientRect();
      const panel = document.createElement('button');
      panel.className = 'view-bar';
      panel.textContent = 'grid 100 m';
      panel.style.cssText = `position:fixed;left:${origin.left + b.x0}px;top:${origin.top + b.y0}px;width:${b.x1 - b.x0}px;height:${b.y1 - b.y0}px`;
      view.parentElement!.append(panel);
      // Past the panels' 250 ms measure cache.
      await new Promise((resolve) => setTimeout(resolve, 300));
      await win().sceneFixture.nextFrames(3);
    }, bar);
    await shot('sea-ruler-panel');
    const covered = await page.evaluate(() => win().sceneFixture.sea.ruler());
    expect(covered.boxes.filter((b) => within2px(b, bar))).toEqual([]);
    expect(covered.boxes.length).toBeGreaterThan(0);
    expect([covered.corner, covered.side, covered.shown]).not.toEqual([free.corner, free.side, free.shown]);

    await page.evaluate(async () => {
      document.querySelector('.view-bar')!.remove();
      await new Promise((resolve) => setTimeout(resolve, 300));
      await win().sceneFixture.nextFrames(3);
    });
    const again = await page.evaluate(() => win().sceneFixture.sea.ruler());
    expect([again.corner, again.side, again.shown]).toEqual([free.corner, free.side, free.shown]);
  });

  it('draws the realistic surface, the underwater look with tether and cage, and frees it all', async () => {
    // The baseline is the scene after a first terrain, ruler and look came and went: three keeps
    // page-wide things (the sprite quad, the program variants of lasting materials) from first use.
    await openScene(true);
    await look([shelf[0] + 3700, 3000, shelf[3] + 2000], [shelf[0] + 2500, 0, (shelf[1] + shelf[3]) / 2]);
    await page.evaluate(() => win().sceneFixture.sea.underwater(true));
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    await page.evaluate(() => win().sceneFixture.sea.underwater(false));
    const emptied = async () => {
      await page.evaluate(() => {
        win().sceneFixture.sea.freeAll();
        win().sceneFixture.live().removeLayer('shelf');
      });
      await page.evaluate(() => win().sceneFixture.nextFrames(3));
      return page.evaluate(() => win().sceneFixture.sea.info());
    };
    const baseline = await emptied();
    await addShelf();
    const [minX, minZ, maxX, maxZ] = shelf;
    await page.evaluate(() => win().sceneFixture.sea.showSea('shelf', { realisticSurface: true }));
    await look([minX + 4000, 600, maxZ + 1500], [(minX + maxX) / 2, -50, (minZ + maxZ) / 2]);
    await shot('sea-realistic-surface');

    // As the realistic view goes down: 6 m over the seabed, looking 28 m along it.
    const [x, z] = [minX + 7000, (minZ + maxZ) / 2];
    const y = (await page.evaluate(([px, pz]) => win().sceneFixture.terrain.probe(px, pz), [x, z]))!;
    await page.evaluate(
      ([x, y, z]) => {
        win().sceneFixture.sea.tether([x + 4, y + 30, z - 20], [x - 6, y + 2.5, z - 4], 45);
        win().sceneFixture.sea.underwater(true);
        win().sceneFixture.terrain.look([x + 14, y + 6, z], [x - 14, y + 2.7, z]);
      },
      [x, y, z],
    );
    expect(await page.evaluate(() => win().sceneFixture.sea.lensTarget())).toMatch(/half-float|8-bit/);
    await shot('sea-underwater-look');

    await page.evaluate(() => win().sceneFixture.sea.underwater(false));
    const freed = await emptied();
    expect(await page.evaluate(() => win().sceneFixture.shaderErrors)).toEqual([]);
    // The wave normal map is the page's, kept for the next realistic surface.
    expect(freed).toEqual({ ...baseline, textures: baseline.textures + 1 });
  });
});

