import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/featureFixture.ts in the page.
interface FeaturePage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    shaderErrors: string[];
    live(): { frameCount: number; removeLayer(id: string): void; fitAll(): void };
    features: {
      noTerrain(at: [number, number, number]): GridState;
      gridState(): GridState;
      addBowl(id?: string): void;
      realistic(on: boolean): { active: boolean; camera: number[]; target: number[]; near: number; far: number; seabed: number | null };
      contextProfile(
        layerId: string,
        n: number,
        samples: number,
      ): Promise<{ setMs: number; framesDuring: number; medianMs: number; maxMs: number; worstError: number; pendingBands: number }>;
      boatOnSwell(): Promise<{ placed: boolean; bowY: number; pitch: number; roll: number }>;
    };
  };
}
interface GridState {
  shown: boolean;
  side: number;
  step: number | null;
  frame: boolean;
}
const win = () => window as unknown as FeaturePage;

const { host, openPage } = withHost();
let fixture: FixturePage;
let page: Page;

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
}, 180_000);
afterAll(() => removeFixturePage(fixture));

/** The fixture page in a 1000 × 600 view (pages close after each test). */
async function openScene() {
  page = await openPage('scene-features', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture);
  await page.waitForFunction(() => (window as unknown as FeaturePage).sceneFixture?.live());
  await page.evaluate(() => {
    (globalThis as unknown as { win: () => FeaturePage }).win = () => window as unknown as FeaturePage;
  });
  await page.evaluate(() => win().sceneFixture.setSize(1000, 600));
  await page.evaluate(() => win().sceneFixture.idleWait('timer'));
}

async function shot(name: string): Promise<Image> {
  await page.evaluate(() => (window as unknown as FeaturePage).sceneFixture.nextFrames(3));
  const bytes = await page.screenshot({ scale: 'css' });
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

describe('the scene feature surface in the live page', () => {
  it('shows the no-terrain grid around a layer-less vehicle until a terrain arrives', async () => {
    await openScene();
    const entered = await page.evaluate(() => win().sceneFixture.features.noTerrain([1040, -60, 20]));
    expect(entered).toEqual({ shown: true, side: 2600, step: 100, frame: true });
    await page.evaluate(() => win().sceneFixture.features.addBowl());
    expect(await page.evaluate(() => win().sceneFixture.features.gridState())).toMatchObject({ shown: false, step: null, frame: false });
  });

  it('goes down to the seabed in the realistic view and leaves the camera there when switched off', async () => {
    await openScene();
    await page.evaluate(() => {
      win().sceneFixture.features.addBowl();
      win().sceneFixture.live().fitAll();
    });
    const on = await page.evaluate(() => win().sceneFixture.features.realistic(true));
    expect(on.active).toBe(true);
    expect([on.near, on.far]).toEqual([0.1, 4000]);
    // 6 m over the seabed 14 m back, aiming 2.7 m over it 14 m ahead.
    expect(on.camera[1] - on.target[1]).toBeCloseTo(3.3, 1);
    expect(Math.hypot(on.camera[0] - on.target[0], on.camera[2] - on.target[2])).toBeCloseTo(28, 3);
    await shot('scene-features-seabed-descent');
    const off = await page.evaluate(() => win().sceneFixture.features.realistic(false));
    expect(off.active).toBe(false);
    expect(off.camera).toEqual(on.camera);
  });

  it('samples a 1000 × 1000 context along a profile while frames keep coming', async () => {
    await openScene();
    await page.evaluate(() => win().sceneFixture.features.addBowl());
    const result = await page.evaluate(() => win().sceneFixture.features.contextProfile('bowl', 1000, 200));
    expect(result.worstError).toBeLessThan(0.01);
    expect(result.framesDuring).toBeGreaterThanOrEqual(3);
    // Three's own test over the whole mesh takes a large part of a second a ray.
    expect(result.maxMs).toBeLessThan(150);
    console.log(`context profile: set ${result.setMs.toFixed(0)} ms, sample median ${result.medianMs.toFixed(3)} ms, max ${result.maxMs.toFixed(1)} ms, bands left ${result.pendingBands}`);
  });

  it('sets the boat on a swell rising to the north with its bow up', async () => {
    await openScene();
    await page.evaluate(() => win().sceneFixture.features.addBowl('sea'));
    const boat = await page.evaluate(() => win().sceneFixture.features.boatOnSwell());
    expect(boat.placed).toBe(true);
    expect(boat.pitch).toBeCloseTo(Math.atan2(1, 3), 9);
    expect(boat.bowY).toBeGreaterThan(10);
    // The model is drawn once its frame has been painted: look again until it shows.
    const redPixels = async () => {
      const image = await shot('scene-features-boat-on-swell');
      let red = 0;
      for (let y = 0; y < image.height; y += 2)
        for (let x = 0; x < image.width; x += 2) {
          const [r, g, b] = image.pixel(x, y);
          if (r > 200 && g < 60 && b < 60) red++;
        }
      return red;
    };
    await expect.poll(redPixels, { timeout: 15_000 }).toBeGreaterThan(20);
    expect(await page.evaluate(() => win().sceneFixture.shaderErrors)).toEqual([]);
  });
});
