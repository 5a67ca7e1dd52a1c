import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { withHost } from './harness/withHost';

// The imagery compositor of the live scene, on real canvases and three.js, read back from its pixels.

type Rgba = [number, number, number, number];
type Bounds = { west: number; south: number; east: number; north: number };
interface Sampled {
  composite: { size: [number, number]; boundsMin: [number, number]; boundsSize: [number, number]; flipY: boolean; mipmaps: boolean; colorSpace: string } | null;
  draped: boolean;
  pixels: number[][];
}
interface ImageryPage {
  sceneFixture: {
    nextFrames(count: number): Promise<void>;
    unmount(): void;
    live(): { layerHost: { maxTextureSize: number } };
    mounted: { manager: { renderer: { info: { memory: { textures: number } } } }; baseline: { textures: number } }[];
    imagery: {
      counts: { changes: number; disposed: number };
      addTerrain(): void;
      set(id: string, bounds: Bounds, colour: Rgba, options?: { visible?: boolean; opacity?: number; northRows?: number; north?: Rgba }): void;
      visible(id: string, visible: boolean): void;
      opacity(id: string, opacity: number): void;
      remove(id: string): void;
      sample(points: [number, number][]): Sampled;
      sceneXZ(lon: number, lat: number): [number, number];
      layerBounds(id: string): { boundsMin: [number, number]; boundsSize: [number, number] } | null;
      watchTexture(): boolean;
      clamped(limit: number): Promise<[number, number]>;
    };
  };
}
type Imagery = ImageryPage['sceneFixture']['imagery'];

const RED: Rgba = [255, 0, 0, 255];
const GREEN: Rgba = [0, 255, 0, 255];
const A: Bounds = { west: 5.0, south: 43.0, east: 5.01, north: 43.01 };
const B: Bounds = { west: 5.005, south: 43.005, east: 5.015, north: 43.015 };
const ONLY_A: [number, number] = [5.002, 43.002];
const BOTH: [number, number] = [5.0075, 43.0075];
const ONLY_B: [number, number] = [5.013, 43.013];

const { host, openPage } = withHost();
let fixture: FixturePage;
let page: Page;

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
}, 180_000);
afterAll(() => removeFixturePage(fixture));

async function openScene() {
  page = await openPage('scene-imagery', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture);
  await page.waitForFunction(() => (window as unknown as ImageryPage).sceneFixture?.live());
  await imagery((f) => f.addTerrain());
}

/** Runs `body` on the page's imagery fixture; the argument crosses as JSON. */
function imagery<T, A = undefined>(body: (f: Imagery, arg: A) => T | Promise<T>, arg?: A): Promise<T> {
  return page.evaluate(
    async ({ source, arg }) => {
      const f = (window as unknown as ImageryPage).sceneFixture.imagery;
      return (0, eval)(`(${source})`)(f, arg);
    },
    { source: body.toString(), arg },
  ) as Promise<T>;
}

const frames = (n = 2) => page.evaluate((count) => (window as unknown as ImageryPage).sceneFixture.nextFrames(count), n);

describe('the imagery composite', () => {
  it('draws the layer switched on last on top, and off and on again brings the lower one up', async () => {
    await openScene();
    await imagery((f, [a, b, red, green]) => {
      f.set('a', a, red);
      f.set('b', b, green);
    }, [A, B, RED, GREEN] as const);
    await frames();
    const points = [ONLY_A, BOTH, ONLY_B];
    const first = await imagery((f, p) => f.sample(p), points);
    expect(first.draped).toBe(true);
    expect(first.pixels).toEqual([RED, GREEN, GREEN]);

    await imagery((f) => {
      f.visible('a', false);
      f.visible('a', true);
    });
    await frames();
    expect((await imagery((f, p) => f.sample(p), points)).pixels).toEqual([RED, RED, GREEN]);
  });

  it('spans the union of the boxes at the longer side the renderer takes, north row at the smallest z', async () => {
    await openScene();
    await imagery((f, [a, b, red]) => {
      f.set('a', a, red, { northRows: 4 });
      f.set('b', b, red, { visible: false });
    }, [A, B, RED] as const);
    await frames();
    const alone = await imagery((f) => ({ box: f.layerBounds('a'), sampled: f.sample([[5.005, 43.0095], [5.005, 43.0005]]) }));
    const max = await page.evaluate(() => (window as unknown as ImageryPage).sceneFixture.live().layerHost.maxTextureSize);
    const composite = alone.sampled.composite!;
    expect(Math.max(...composite.size)).toBe(Math.min(8192, max));
    expect(composite.boundsMin).toEqual(alone.box!.boundsMin);
    expect(composite).toMatchObject({ flipY: false, mipmaps: false, colorSpace: 'srgb' });
    // the image's first rows are its northern ones, blue
    expect(alone.sampled.pixels).toEqual([[0, 0, 255, 255], RED]);
    const [, northZ] = await imagery((f) => f.sceneXZ(5.005, 43.01));
    const [, southZ] = await imagery((f) => f.sceneXZ(5.005, 43.0));
    expect(northZ).toBeLessThan(southZ);
    expect(composite.boundsMin[1]).toBeCloseTo(Math.min(northZ, southZ), 0);

    await imagery((f) => f.visible('b', true));
    await frames();
    const union = await imagery((f) => ({ a: f.layerBounds('a')!, b: f.layerBounds('b')!, sampled: f.sample([]) }));
    const [ax, az] = union.a.boundsMin;
    const [bx, bz] = union.b.boundsMin;
    const min = [Math.min(ax, bx), Math.min(az, bz)];
    const maxX = Math.max(ax + union.a.boundsSize[0], bx + union.b.boundsSize[0]);
    const maxZ = Math.max(az + union.a.boundsSize[1], bz + union.b.boundsSize[1]);
    expect(union.sampled.composite!.boundsMin).toEqual(min);
    expect(union.sampled.composite!.boundsSize[0]).toBeCloseTo(maxX - min[0], 6);
    expect(union.sampled.composite!.boundsSize[1]).toBeCloseTo(maxZ - min[1], 6);
  });

  it('draws a layer with its opacity, leaves a hidden one out and drops the texture with none shown', async () => {
    await openScene();
    await imagery((f, [a, b, red, green]) => {
      f.set('a', a, red, { opacity: 0.5 });
      f.set('b', b, green, { visible: false });
    }, [A, B, RED, GREEN] as const);
    await frames();
    const { pixels } = await imagery((f, p) => f.sample(p), [ONLY_A, BOTH]);
    // b, hidden, leaves a showing where they overlap
    for (const [r, g, , alpha] of pixels) {
      expect([r, g]).toEqual([255, 0]);
      expect(Math.abs(alpha - 128)).toBeLessThanOrEqual(1);
    }
    await imagery((f) => f.visible('a', false));
    await frames();
    expect(await imagery((f) => f.sample([]))).toMatchObject({ composite: null, draped: false });
  });

  it('rebuilds once for five changes in one frame, disposing the texture it replaces', async () => {
    await openScene();
    await imagery((f, [a, b, red, green]) => {
      f.set('a', a, red);
      f.set('b', b, green);
    }, [A, B, RED, GREEN] as const);
    await frames();
    const before = await imagery((f) => ({ watched: f.watchTexture(), changes: f.counts.changes }));
    expect(before.watched).toBe(true);
    await imagery((f) => {
      f.opacity('a', 0.2);
      f.opacity('a', 0.4);
      f.opacity('b', 0.6);
      f.visible('b', false);
      f.visible('b', true);
    });
    await frames(3);
    const after = await imagery((f) => ({ changes: f.counts.changes, disposed: f.counts.disposed }));
    expect(after.changes - before.changes).toBe(1);
    expect(after.disposed).toBe(1);
  });

  it('leaves the renderer with a fresh scene\'s textures once disposed', async () => {
    await openScene();
    await imagery((f, [a, red]) => f.set('a', a, red), [A, RED] as const);
    await frames();
    const memory = await page.evaluate(async () => {
      const fixturePage = (window as unknown as ImageryPage).sceneFixture;
      fixturePage.unmount();
      return fixturePage.mounted.map((m) => [m.manager.renderer.info.memory.textures, m.baseline.textures]);
    });
    expect(memory.length).toBeGreaterThan(0);
    for (const [textures, baseline] of memory) expect(textures).toBe(baseline);
  });

  it('keeps the composite within the renderer\'s largest texture', async () => {
    await openScene();
    const [width, height] = await imagery((f) => f.clamped(512));
    // some 1,630 m by 556 m
    expect(width).toBe(512);
    expect(height).toBeGreaterThan(165);
    expect(height).toBeLessThan(185);
  });
});
