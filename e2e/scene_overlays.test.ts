import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// The scale aids and overlays in the live scene: the no-terrain grid, drop lines,
// measurement labels, the height ruler, keyframes and the view bar.

type XYZ = { x: number; y: number; z: number };
/* eslint-disable @typescript-eslint/no-explicit-any */
type SceneWindow = {
  sceneFixture: {
    live(): any;
    mounted: { manager: any; baseline: { geometries: number; textures: number } }[];
    shaderErrors: string[];
    setTheme(theme: string): void;
    setSize(width: number, height: number): Promise<void>;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    unmount(): void;
  };
};
type BarWindow = {
  viewBarFixture: { setStats(stats: Record<string, number>): void; setTheme(theme: string): void };
};

const { host, openPage } = withHost();
let scene: FixturePage;
let bar: FixturePage;

beforeAll(async () => {
  scene = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
  bar = await buildFixturePage('/__viewbar/', 'scene/viewBar/fixture/viewBarFixture.html');
}, 180_000);
afterAll(async () => {
  await removeFixturePage(scene);
  await removeFixturePage(bar);
});

const W = 1000;
const H = 600;

async function openScene(): Promise<Page> {
  const page = await openPage('overlays', host.urls.main);
  await page.setViewportSize({ width: W, height: H });
  await openFixturePage(page, new URL(host.urls.main).origin, scene);
  await page.waitForFunction(() => (window as unknown as SceneWindow).sceneFixture?.live().renderer.domElement.isConnected);
  await page.evaluate(([w, h]) => (window as unknown as SceneWindow).sceneFixture.setSize(w, h), [W, H]);
  await page.evaluate(async () => {
    const f = (window as unknown as SceneWindow).sceneFixture;
    f.idleWait('timer');
    f.setTheme('dark');
    await f.nextFrames(2);
  });
  return page;
}

/** Puts the camera at pos looking at target and lets the controls settle. */
async function look(page: Page, pos: [number, number, number], target: [number, number, number]) {
  await page.evaluate(
    async ([p, t]) => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const m = f.live();
      m.controls.enableDamping = false;
      m.camera.position.set(...p);
      m.controls.target.set(...t);
      m.camera.lookAt(m.controls.target);
      m.controls.update();
      await f.nextFrames(3);
    },
    [pos, target] as const,
  );
}

async function shot(page: Page, name: string): Promise<Image> {
  const bytes = await page.screenshot({ scale: 'css' });
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

const brightness = (p: readonly number[]) => (p[0] + p[1] + p[2]) / 3;

function count(image: Image, test: (p: number[]) => boolean, x0 = 0, y0 = 0, x1 = image.width, y1 = image.height) {
  let n = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (test(image.pixel(x, y))) n++;
  return n;
}

/** Lengths of the lit and dark runs down one column between y0 and y1. */
function runs(image: Image, x: number, y0: number, y1: number, lit: (p: number[]) => boolean) {
  const out: { on: number[]; off: number[] } = { on: [], off: [] };
  let state = lit(image.pixel(x, y0));
  let length = 0;
  for (let y = y0; y < y1; y++) {
    const now = lit(image.pixel(x, y));
    if (now === state) length++;
    else {
      (state ? out.on : out.off).push(length);
      state = now;
      length = 1;
    }
  }
  // The first and last runs are cut by the window.
  out.on.shift();
  out.off.shift();
  return out;
}

const median = (v: number[]) => [...v].sort((a, b) => a - b)[Math.floor(v.length / 2)];

async function collectShaderErrors(page: Page) {
  expect(await page.evaluate(() => (window as unknown as SceneWindow).sceneFixture.shaderErrors)).toEqual([]);
}

describe('scale aids', () => {
  it('draws the no-terrain grid in the ink of each background', async () => {
    const page = await openScene();
    await page.evaluate(() => (window as unknown as SceneWindow).sceneFixture.live().setSansTerrain({ projecteur: {} as never, pasM: 100 }));
    await look(page, [0, 500, 700], [0, 0, 0]);
    for (const theme of ['dark', 'light']) {
      await page.evaluate(async (t) => {
        const f = (window as unknown as SceneWindow).sceneFixture;
        f.setTheme(t);
        await f.nextFrames(3);
      }, theme);
      const image = await shot(page, `overlays-grid-${theme}`);
      const bg = brightness(image.pixel(5, 5));
      const inked = count(image, (p) => (theme === 'dark' ? brightness(p) > bg + 12 : brightness(p) < bg - 12));
      const wrong = count(image, (p) => (theme === 'dark' ? brightness(p) < bg - 12 : brightness(p) > bg + 12));
      expect(inked, theme).toBeGreaterThan(2000);
      expect(wrong, theme).toBe(0);
      // Near the centre line the grid is stronger than between lines.
      expect(inked).toBeLessThan(W * H * 0.3);
    }
    await collectShaderErrors(page);
  });

  it('keeps drop-line dashes 3 px long on screen at two zooms', async () => {
    const page = await openScene();
    const periods: number[] = [];
    for (const distance of [300, 120]) {
      await look(page, [0, -60, distance], [0, -60, 0]);
      await page.evaluate(async () => {
        const f = (window as unknown as SceneWindow).sceneFixture;
        const m = f.live();
        const V = m.camera.position.constructor;
        const foot = new V(0, 0, 0).project(m.camera);
        const rov = new V(0, -120, 0).project(m.camera);
        const px = Math.hypot(((rov.x - foot.x) / 2) * m.largeurVue, ((rov.y - foot.y) / 2) * m.hauteurVue);
        m.drawn.chutes.poser('rov', { x: 0, y: -120, z: 0 }, px / 120);
        await f.nextFrames(2);
      });
      const image = await shot(page, `overlays-drop-line-${distance}`);
      const bg = brightness(image.pixel(5, 5));
      const column = W / 2;
      const lit = (p: number[]) => Math.abs(brightness(p) - bg) > 15;
      const found = [-1, 0, 1].map((dx) => runs(image, column + dx, 60, H - 60, lit)).sort((a, b) => b.on.length - a.on.length)[0];
      expect(found.on.length, `dashes at ${distance} m`).toBeGreaterThan(8);
      expect(median(found.on) + median(found.off)).toBeGreaterThanOrEqual(5);
      expect(median(found.on) + median(found.off)).toBeLessThanOrEqual(7);
      periods.push(median(found.on) + median(found.off));
    }
    expect(Math.abs(periods[0] - periods[1])).toBeLessThanOrEqual(1);
    await collectShaderErrors(page);
  });

  it('stands the height ruler and previews a camera path', async () => {
    const page = await openScene();
    await look(page, [300, -200, 500], [0, -300, 0]);
    const state = await page.evaluate(async () => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const m = f.live();
      // No terrain at all: the no-terrain mode shows the grid.
      m.setSansTerrain({ projecteur: {} as never, pasM: 100 });
      m.drawn.heightScaleRenderer.update({
        anchorLocalPosition: { x: 0, z: 0 },
        anchorTrueElevation: -534,
        exaggeration: 1,
        distanceToCamera: m.camera.position.distanceTo(m.controls.target),
        verticalFovDegrees: m.camera.fov,
        viewportHeightPx: m.hauteurVue,
      });
      m.drawn.heightScaleRenderer.setVisible(true);
      m.drawn.cameraPathRenderer.upsert({ id: 'one', points: [{ x: -150, y: -100, z: 0 }] });
      m.drawn.cameraPathRenderer.upsert({
        id: 'tour',
        points: [
          { x: 150, y: -450, z: 50 },
          { x: 220, y: -350, z: 0 },
          { x: 150, y: -250, z: -80 },
        ],
      });
      await f.nextFrames(3);
      return {
        plates: m.drawn.heightScaleRenderer.labelCount,
        one: m.drawn.cameraPathRenderer.apercu('one'),
        tour: m.drawn.cameraPathRenderer.apercu('tour'),
      };
    });
    // Step 100 for 534 m: ticks -500 … -100 and 0, plus the anchor.
    expect(state).toEqual({ plates: 7, one: { icons: 1, line: false }, tour: { icons: 3, line: true } });
    await shot(page, 'overlays-ruler-keyframes');
    await collectShaderErrors(page);
  });
});

async function placeLabels(page: Page) {
  return page.evaluate(async () => {
    const f = (window as unknown as SceneWindow).sceneFixture;
    const m = f.live();
    const r = m.drawn.measurements.measurementRenderer;
    // Two legs close together: their labels would overlap.
    const leg = (z: number, length: number): XYZ[] => [
      { x: -length / 2, y: 0, z },
      { x: 0, y: 0, z },
      { x: length / 2, y: 0, z },
    ];
    r.upsert({ id: 'b', points: leg(0, 300), labelText: '300.0 m', selected: false, closed: false });
    r.upsert({ id: 'a', points: leg(6, 260), labelText: '260.0 m', selected: false, closed: false });
    r.upsert({
      id: 'area',
      points: [
        { x: -200, y: 0, z: -120 },
        { x: -60, y: 0, z: -150 },
        { x: -120, y: 0, z: -40 },
      ],
      labelText: '8,400 m²',
      selected: false,
      closed: true,
    });
    await f.nextFrames(3);
    return ['a', 'b', 'area'].map((id) => r.labelState(id).visible);
  });
}

describe('measurement labels', () => {
  it('resolve overlaps, keep clear of the dock and view bar, ignore sub-pixel moves and re-bake on a theme change', async () => {
    const page = await openScene();
    await look(page, [0, 600, 1], [0, 0, 0]);
    expect(await placeLabels(page)).toEqual([false, true, true]);
    await shot(page, 'overlays-measurements');

    // Selected wins over the longer line.
    const selected = await page.evaluate(async () => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const r = f.live().drawn.measurements.measurementRenderer;
      r.upsert({
        id: 'a',
        points: [
          { x: -130, y: 0, z: 6 },
          { x: 0, y: 0, z: 6 },
          { x: 130, y: 0, z: 6 },
        ],
        labelText: '260.0 m',
        selected: true,
        closed: false,
      });
      await f.nextFrames(2);
      return ['a', 'b'].map((id) => r.labelState(id).visible);
    });
    expect(selected).toEqual([true, false]);
    await shot(page, 'overlays-measurements-selected');

    // Real panels as siblings of the view: a dock over where the area's label sits.
    const dock = await page.evaluate(async () => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const m = f.live();
      const r = m.drawn.measurements.measurementRenderer;
      const view = document.querySelector('.viewport-canvas')!;
      const sprite = r.labelState('area');
      const V = m.camera.position.constructor;
      const p = new V().copy(sprite.position).project(m.camera);
      const x = ((p.x + 1) / 2) * m.largeurVue;
      const y = ((1 - p.y) / 2) * m.hauteurVue;
      const panel = document.createElement('div');
      panel.className = 'dock';
      panel.style.cssText = `position:absolute;left:${x - 60}px;top:${y - 20}px;width:120px;height:40px;background:#333a`;
      const viewBar = document.createElement('button');
      viewBar.className = 'view-bar';
      viewBar.textContent = 'grid 100 m';
      viewBar.style.cssText = 'position:absolute;right:12px;bottom:12px;height:32px;width:120px';
      view.parentElement!.append(panel, viewBar);
      await new Promise((resolve) => setTimeout(resolve, 300));
      await f.nextFrames(3);
      const zones = m.drawn.measurements.zonesEtiquettes.lire(performance.now());
      return { area: r.labelState('area').visible, zones: zones.length };
    });
    expect(dock).toEqual({ area: false, zones: 2 });
    await shot(page, 'overlays-measurements-dock');

    const subPixel = await page.evaluate(async () => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const r = f.live().drawn.measurements.measurementRenderer;
      const panel = document.querySelector<HTMLElement>('.dock')!;
      const before = r.layoutRuns;
      panel.style.left = `${parseFloat(panel.style.left) + 0.3}px`;
      await new Promise((resolve) => setTimeout(resolve, 300));
      await f.nextFrames(3);
      const afterSmall = r.layoutRuns;
      panel.style.left = `${parseFloat(panel.style.left) + 3}px`;
      await new Promise((resolve) => setTimeout(resolve, 300));
      await f.nextFrames(3);
      return { small: afterSmall - before, large: r.layoutRuns - afterSmall };
    });
    expect(subPixel.small).toBe(0);
    expect(subPixel.large).toBeGreaterThan(0);

    const rebaked = await page.evaluate(async () => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const r = f.live().drawn.measurements.measurementRenderer;
      const maps = () => ['a', 'b', 'area'].map((id) => r.labelState(id).bake as string);
      const before = maps();
      f.setTheme('light');
      await f.nextFrames(3);
      const after = maps();
      return { count: before.length, changed: after.every((id) => !before.includes(id)) };
    });
    expect(rebaked).toEqual({ count: 3, changed: true });
    await shot(page, 'overlays-measurements-light');
    await collectShaderErrors(page);
  });
});

describe('disposal', () => {
  it('returns geometries and textures to a fresh scene with every overlay active', async () => {
    const page = await openScene();
    await look(page, [0, 400, 300], [0, -50, 0]);
    await placeLabels(page);
    const after = await page.evaluate(async () => {
      const f = (window as unknown as SceneWindow).sceneFixture;
      const m = f.live();
      const r = m.drawn;
      m.setSansTerrain({ projecteur: {} as never, pasM: 100 });
      r.chutes.poser('rov', { x: 10, y: -80, z: 0 }, 2);
      r.heightScaleRenderer.update({
        anchorLocalPosition: { x: 0, z: 0 },
        anchorTrueElevation: -80,
        exaggeration: 1,
        distanceToCamera: 500,
        verticalFovDegrees: 50,
        viewportHeightPx: 600,
      });
      r.heightScaleRenderer.setVisible(true);
      r.cameraPathRenderer.upsert({ id: 'p', points: [{ x: 0, y: 0, z: 0 }, { x: 50, y: 10, z: 0 }] });
      await f.nextFrames(3);
      const busy = { ...m.renderer.info.memory };
      f.unmount();
      const last = f.mounted.at(-1)!;
      return { busy, memory: { ...last.manager.renderer.info.memory }, baseline: last.baseline, programs: last.manager.renderer.info.programs?.length ?? 0 };
    });
    expect(after.busy.textures).toBeGreaterThan(after.baseline.textures);
    expect(after.memory).toEqual(after.baseline);
    expect(after.programs).toBe(0);
  });
});

describe('view bar', () => {
  it('shows the slow warning and its details with injected statistics', async () => {
    const page = await openPage('view-bar', host.urls.main);
    await page.setViewportSize({ width: 480, height: 320 });
    await openFixturePage(page, new URL(host.urls.main).origin, bar);
    await page.evaluate(() => (window as unknown as BarWindow).viewBarFixture.setStats({ fps: 58, gridSpacingMeters: 2500, triangleCount: 1_234_567, chunkCount: 64 }));
    const button = page.locator('.view-bar');
    await expect.poll(() => button.getAttribute('aria-label')).toBe('View status, grid squares 2.5 km');
    await page.evaluate(() => (window as unknown as BarWindow).viewBarFixture.setStats({ fps: 22 }));
    await expect.poll(() => button.getAttribute('data-lente'), { timeout: 6000 }).toBe('oui');
    expect(await button.getAttribute('aria-label')).toBe('View status, grid squares 2.5 km, rendering slowly at 22 fps');
    await shot(page, 'overlays-view-bar-slow');
    await button.click();
    await expect.poll(() => page.locator('.vb-faits dd').allTextContents()).toEqual(['22 fps', '1.2M', '64', '2.5 km']);
    // Let the popover finish appearing before the picture.
    await page.evaluate(() => Promise.all(document.getAnimations().map((a) => a.finished)));
    await shot(page, 'overlays-view-bar-details');
  });
});
