import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { artifactsDir, keepWebglAntialiasing } from './harness/browser';
import { openFixturePage } from './harness/fixturePages';
import { withFixturePage } from './harness/withFixturePage';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/terrainFixture.ts in the page.
type Kind = 'strip16' | 'strip17' | 'field' | 'bowl';
interface TerrainPage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    setPanel(width: number): void;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    shaderErrors: string[];
    mounted: { baseline: { geometries: number; textures: number } }[];
    live(): {
      setLayerExaggeration(id: string, e: number): void;
      setLayerOpacity(id: string, o: number): void;
      setLayerColorMode(id: string, mode: string): void;
      setLayerContours(id: string, enabled: boolean, interval: number): void;
      removeLayer(id: string): void;
      fitAll(id?: string): void;
      terrain: { pendingRayTrees: number };
    };
    terrain: {
      add(id: string, kind: Kind): void;
      levels(id: string): number[];
      look(position: [number, number, number], target: [number, number, number]): void;
      probe(x: number, z: number): number | null;
      centre(id: string): readonly [number, number];
      marker(at: [number, number, number] | null, size?: number): void;
      marks(): number;
      memory(): { geometries: number; textures: number };
      draws(id: string): { calls: number; multiDraw: boolean; chunks: number; drawn: number; pending: number };
    };
  };
}
const win = () => window as unknown as TerrainPage;

keepWebglAntialiasing();
const { host, openPage } = withHost();
const fixture = withFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
let page: Page;

/** The fixture page in a 1000 × 600 view; `win` reads the fixture in the page too. */
async function openScene() {
  page = await openPage('scene-terrain', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture());
  await page.waitForFunction(() => (window as unknown as TerrainPage).sceneFixture?.live());
  await page.evaluate(() => {
    (globalThis as unknown as { win: () => TerrainPage }).win = () => window as unknown as TerrainPage;
  });
  await page.evaluate(() => win().sceneFixture.setSize(1000, 600));
  await page.evaluate(() => win().sceneFixture.idleWait('timer'));
}

async function shot(name: string, clip?: { x: number; y: number; width: number; height: number }): Promise<Image> {
  await page.evaluate(() => (window as unknown as TerrainPage).sceneFixture.nextFrames(3));
  const bytes = await page.screenshot({ scale: 'css', clip });
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

const red = (p: number[]) => p[0] > 200 && p[1] < 60 && p[2] < 60;
function countRed(image: Image): number {
  let n = 0;
  for (let y = 0; y < image.height; y += 2) for (let x = 0; x < image.width; x += 2) if (red(image.pixel(x, y))) n++;
  return n;
}
/** An empty frame is one colour; a drawn terrain shades into many. */
function distinctColours(image: Image): number {
  const seen = new Set<number>();
  for (let y = 0; y < image.height; y += 4) for (let x = 0; x < image.width; x += 4) {
    const [r, g, b] = image.pixel(x, y);
    seen.add((r << 16) | (g << 8) | b);
  }
  return seen.size;
}

/** Share of pixels whose every channel is within `tolerance` of the reference's. */
function matchingShare(image: Image, reference: Image, tolerance: number): number {
  if (image.width !== reference.width || image.height !== reference.height) return 0;
  let same = 0;
  for (let y = 0; y < image.height; y++) {
    for (let x = 0; x < image.width; x++) {
      const a = image.pixel(x, y);
      const b = reference.pixel(x, y);
      if (Math.abs(a[0] - b[0]) <= tolerance && Math.abs(a[1] - b[1]) <= tolerance && Math.abs(a[2] - b[2]) <= tolerance) same++;
    }
  }
  return same / (image.width * image.height);
}

const referenceDir = path.join(path.dirname(new URL(import.meta.url).pathname), 'references');

describe('terrain layers in the live scene', () => {
  it('switches levels on 17 chunks by distance and never on 16', async () => {
    await openScene();
    const levels = async (position: [number, number, number]) => {
      await page.evaluate((p) => win().sceneFixture.terrain.look(p, [0, -500, 0]), position);
      await page.waitForFunction(
        ([far]) => {
          const l = win().sceneFixture.terrain.levels('big');
          return far ? l.every((v) => v === 4) : l.some((v) => v === 0);
        },
        [position[1] > 10_000],
      );
      return page.evaluate(() => [win().sceneFixture.terrain.levels('small'), win().sceneFixture.terrain.levels('big')]);
    };
    await page.evaluate(() => {
      win().sceneFixture.terrain.add('small', 'strip16');
      win().sceneFixture.terrain.add('big', 'strip17');
    });
    const [smallNear, bigNear] = await levels([0, -300, 200]);
    const [smallFar, bigFar] = await levels([0, 150_000, 1000]);
    expect(smallNear.concat(smallFar).every((v) => v === 0)).toBe(true);
    expect(bigNear).toContain(0);
    expect(new Set(bigNear).size).toBeGreaterThan(1);
    expect(bigFar.every((v) => v === 4)).toBe(true);
    // Two layers drawn, one mark: levels are chosen before the first draw, which warm-up can delay.
    await page.waitForFunction(() => win().sceneFixture.terrain.marks() > 0);
    await page.evaluate(() => win().sceneFixture.nextFrames(2));
    expect(await page.evaluate(() => win().sceneFixture.terrain.marks())).toBe(1);
    await page.evaluate(() => {
      win().sceneFixture.live().removeLayer('small');
      win().sceneFixture.live().removeLayer('big');
    });
  });

  it('draws the bowl four times deeper at exaggeration 4 while the probe answers true heights', async () => {
    await openScene();
    await page.evaluate(() => win().sceneFixture.terrain.add('bowl', 'bowl'));
    // Warm-up can hold the first draw; a shot before it would show an empty frame with no red in it.
    await page.waitForFunction(() => win().sceneFixture.terrain.marks() > 0);
    const [cx, cz] = await page.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
    const trueBottom = (await page.evaluate(([x, z]) => win().sceneFixture.terrain.probe(x, z), [cx, cz]))!;
    expect(trueBottom).toBeLessThan(-290);
    // A red box a little above where the bottom is drawn at ×4: under the terrain at ×1.
    await page.evaluate(
      ([x, z, y]) => {
        win().sceneFixture.terrain.marker([x, y, z], 120);
        win().sceneFixture.terrain.look([x + 300, 3000, z + 900], [x, -600, z]);
      },
      [cx, cz, 4 * trueBottom + 80],
    );
    const flat = await shot('scene-terrain-bowl-x1');
    await page.evaluate(() => win().sceneFixture.live().setLayerExaggeration('bowl', 4));
    const deep = await shot('scene-terrain-bowl-x4');
    expect(distinctColours(flat)).toBeGreaterThan(50);
    expect(countRed(flat)).toBe(0);
    expect(countRed(deep)).toBeGreaterThan(30);
    expect(await page.evaluate(([x, z]) => win().sceneFixture.terrain.probe(x, z), [cx, cz])).toBeCloseTo(trueBottom, 3);

    await page.evaluate(() => {
      win().sceneFixture.terrain.marker(null);
      win().sceneFixture.live().setLayerExaggeration('bowl', 1);
      win().sceneFixture.live().setLayerOpacity('bowl', 0.5);
    });
    await shot('scene-terrain-bowl-half-opacity');
    await page.evaluate(() => {
      win().sceneFixture.live().setLayerOpacity('bowl', 1);
      win().sceneFixture.setPanel(420);
      win().sceneFixture.live().fitAll();
    });
    const fitted = await shot('scene-terrain-fit-beside-panel');
    // The terrain is drawn in the free area, clear of the panel.
    const background = fitted.pixel(990, 10);
    let inFree = 0;
    for (let x = 440; x < 1000; x += 4) if (fitted.pixel(x, 300).some((c, i) => i < 3 && Math.abs(c - background[i]) > 12)) inFree++;
    expect(inFree).toBeGreaterThan(60);
    // Five full-view software-drawn frames and their screenshots: half a minute to a minute on a busy machine.
  }, 180_000);

  it('returns the renderer to a fresh scene’s counts after removing the layer', async () => {
    await openScene();
    await page.evaluate(async () => {
      win().sceneFixture.terrain.add('bowl', 'bowl');
      win().sceneFixture.live().setLayerOpacity('bowl', 0.5);
      await win().sceneFixture.nextFrames(3);
      win().sceneFixture.live().removeLayer('bowl');
      await win().sceneFixture.nextFrames(3);
    });
    const [now, fresh] = await page.evaluate(() => [win().sceneFixture.terrain.memory(), win().sceneFixture.mounted.at(-1)!.baseline]);
    expect(now).toEqual(fresh);
    expect(await page.evaluate(() => win().sceneFixture.shaderErrors)).toEqual([]);
  });

  it('draws a layer of hundreds of chunks in a handful of calls, with the pixels of one mesh per chunk in every look', async () => {
    await openScene();
    await page.evaluate(() => {
      win().sceneFixture.terrain.add('big', 'field');
      win().sceneFixture.live().fitAll('big');
    });
    await page.waitForFunction(() => win().sceneFixture.terrain.marks() > 0 && win().sceneFixture.terrain.draws('big').pending === 0);
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    const draws = await page.evaluate(() => win().sceneFixture.terrain.draws('big'));
    // [name, colour mode, contours, opacity]
    const looks: [string, string, boolean, number][] = [
      ['elevation-contours', 'elevation', true, 1],
      ['solid', 'solid', false, 1],
      ['slope', 'slope', false, 1],
      ['hillshade', 'hillshade', false, 1],
      ['see-through', 'elevation', false, 0.5],
    ];
    for (const [name, mode, contours, opacity] of looks) {
      await page.evaluate(
        ([m, c, o]) => {
          const live = win().sceneFixture.live();
          live.setLayerColorMode('big', m);
          live.setLayerContours('big', c, 10);
          live.setLayerOpacity('big', o);
        },
        [mode, contours, opacity] as [string, boolean, number],
      );
      const image = await shot(`scene-terrain-batched-${name}`, { x: 250, y: 150, width: 500, height: 300 });
      expect(distinctColours(image)).toBeGreaterThan(20);
      // Taken from the layer when each chunk was a mesh of its own.
      const reference = decodePng(readFileSync(path.join(referenceDir, `terrain-layer-${name}.png`)));
      expect(matchingShare(image, reference, 2)).toBeGreaterThanOrEqual(0.999);
    }
    expect(await page.evaluate(() => win().sceneFixture.shaderErrors)).toEqual([]);
    expect(draws.multiDraw).toBe(true);
    expect(draws.chunks).toBe(289);
    expect(draws.drawn).toBeGreaterThan(200);
    // The sea, the ruler and the layer's batch: a one-mesh-per-chunk layer alone would be draws.drawn calls.
    expect(draws.calls).toBeLessThanOrEqual(8);
  }, 180_000);
});
