import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterEach, describe, expect, it } from 'vitest';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { openFixturePage } from './harness/fixturePages';
import { withFixturePage } from './harness/withFixturePage';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/sceneFixtureMain.tsx in the page.
interface FixtureManager {
  renderer: {
    domElement: HTMLCanvasElement;
    info: { memory: { geometries: number; textures: number } };
    compileAsync: (...args: unknown[]) => Promise<unknown>;
  };
  frameCount: number;
  animationFrameId: number | null;
  fermee: boolean;
  captureThumbnail(maxWidth?: number): Promise<Uint8Array>;
  captureFullFrame(lines: string[]): Promise<Uint8Array>;
  prechauffer(): Promise<void>;
  dispose(): void;
}
declare global {
  interface Window {
    sceneFixture: {
      mounted: { manager: FixtureManager; disposeCalls: number; baseline: { geometries: number; textures: number } }[];
      shaderErrors: string[];
      live(): FixtureManager;
      captureLogoLoaded: Promise<boolean>;
      unmount(): void;
      setTheme(theme: 'dark' | 'light' | 'gris'): void;
      setSize(width: number, height: number): Promise<void>;
      setPanel(width: number): void;
      addMarker(): void;
      loseContext(): void;
      nextFrames(count: number): Promise<void>;
      idleWait(kind: 'page' | 'timer'): void;
    };
  }
}

const { host, openPage } = withHost();
const fixture = withFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');

type Rgb = [number, number, number];
const BACKGROUND: Record<string, Rgb> = { dark: [0x0b, 0x0d, 0x11], light: [0xf6, 0xf6, 0xf8], gris: [0x14, 0x17, 0x1c] };
const THUMBNAIL: Rgb = [0x0b, 0x0d, 0x11];
const near = (pixel: readonly number[], want: Rgb, tolerance = 3) => want.every((c, i) => Math.abs(pixel[i] - c) <= tolerance);

let shaderErrors: string[] = [];
let consoleErrors: string[] = [];

afterEach(() => {
  // A broken shader draws nothing in silence; every test fails on one.
  expect(shaderErrors).toEqual([]);
  expect(consoleErrors.filter((line) => /shader|WebGLProgram/i.test(line))).toEqual([]);
});

/** The fixture at deviceScaleFactor 2 in a view of width × height CSS pixels. */
async function openScene(width = 1200, height = 700): Promise<Page> {
  const page = await openPage('scene', host.urls.main);
  shaderErrors = [];
  consoleErrors = [];
  page.on('console', (message) => {
    if (message.type() === 'error') consoleErrors.push(message.text());
  });
  const cdp = await page.context().newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 720, deviceScaleFactor: 2, mobile: false });
  await openFixturePage(page, new URL(host.urls.main).origin, fixture());
  await page.waitForFunction(() => window.sceneFixture?.live().renderer.domElement.isConnected);
  await page.evaluate(([w, h]) => window.sceneFixture.setSize(w, h), [width, height]);
  await page.evaluate(() => window.sceneFixture.captureLogoLoaded);
  await page.evaluate(() => window.sceneFixture.idleWait('timer'));
  return page;
}

async function collectShaderErrors(page: Page) {
  shaderErrors = await page.evaluate(() => window.sceneFixture.shaderErrors);
}

async function setTheme(page: Page, theme: string) {
  await page.evaluate(async (t) => {
    window.sceneFixture.setTheme(t as 'dark' | 'light' | 'gris');
    await window.sceneFixture.nextFrames(2);
  }, theme);
}

async function screenshot(page: Page, name?: string): Promise<Image> {
  const bytes = await page.screenshot({ scale: 'css' });
  if (name) save(name, bytes);
  return decodePng(bytes);
}

function save(name: string, bytes: Uint8Array) {
  mkdirSync(artifactsDir, { recursive: true });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
}

const thumbnail = (page: Page, maxWidth?: number) =>
  page.evaluate(async (w) => [...(await window.sceneFixture.live().captureThumbnail(w))], maxWidth).then((b) => Buffer.from(b));
const fullFrame = (page: Page, lines: string[]) =>
  page.evaluate(async (l) => [...(await window.sceneFixture.live().captureFullFrame(l))], lines).then((b) => Buffer.from(b));

/** How many pixels of a region are near a colour. */
function count(image: Image, x0: number, y0: number, x1: number, y1: number, test: (p: number[]) => boolean): number {
  let n = 0;
  for (let y = y0; y < y1; y++) for (let x = x0; x < x1; x++) if (test(image.pixel(x, y))) n++;
  return n;
}

describe('the live scene', () => {
  it('reads back each theme background', async () => {
    const page = await openScene();
    for (const theme of ['dark', 'light', 'gris']) {
      await setTheme(page, theme);
      const shot = await screenshot(page, theme === 'dark' ? 'scene-empty' : undefined);
      expect(shot.pixel(600, 350).slice(0, 3), theme).toSatisfy((p: number[]) => near(p, BACKGROUND[theme]));
    }
    await collectShaderErrors(page);
  });

  it('stops on a lost context with a console text and a visible line, and dispose removes both', async () => {
    allowPageErrors({ message: /WebGL context lost -- render loop stopped/, reason: 'the test loses the context on purpose' });
    const page = await openScene();
    const lost = page.waitForEvent('console', (m) => m.text().includes('WebGL context lost'));
    await page.evaluate(() => window.sceneFixture.loseContext());
    expect((await lost).text()).toBe('[Velmora3] WebGL context lost -- render loop stopped. Reload the viewport to recover.');
    const line = page.locator('.vue-perdue');
    await expect(line.textContent()).resolves.toBe(
      'The 3D view stopped because its graphics context was lost. Reopen the project to restore it.',
    );
    const frames = await page.evaluate(async () => {
      const m = window.sceneFixture.live();
      const before = m.frameCount;
      await window.sceneFixture.nextFrames(5);
      return { before, after: m.frameCount, pending: m.animationFrameId };
    });
    expect(frames.after).toBe(frames.before);
    expect(frames.pending).toBeNull();
    await screenshot(page, 'scene-context-lost');

    const refusals = await page.evaluate(async () => {
      const m = window.sceneFixture.live();
      const texts = await Promise.all([
        m.captureThumbnail().then(() => 'taken', (e: Error) => e.message),
        m.captureFullFrame(['a']).then(() => 'taken', (e: Error) => e.message),
      ]);
      m.dispose();
      m.dispose();
      return { texts, left: document.querySelectorAll('.viewport-canvas > *').length };
    });
    expect(refusals).toEqual({
      texts: ['The 3D view was closed before its thumbnail could be taken.', 'The 3D view was closed before this frame could be captured.'],
      left: 0,
    });
  });

  it('disposes its manager exactly once on unmount, memory back at a fresh scene', async () => {
    const page = await openScene();
    const after = await page.evaluate(async () => {
      await window.sceneFixture.nextFrames(3);
      window.sceneFixture.unmount();
      return window.sceneFixture.mounted.map((m) => ({
        disposeCalls: m.disposeCalls,
        fermee: m.manager.fermee,
        memory: { ...m.manager.renderer.info.memory },
        baseline: m.baseline,
      }));
    });
    expect(after.length).toBeGreaterThan(0);
    for (const m of after) {
      expect(m.disposeCalls).toBe(1);
      expect(m.fermee).toBe(true);
      expect(m.memory).toEqual(m.baseline);
    }
    expect(await page.locator('.viewport-canvas').count()).toBe(0);
  });
});

describe('captures', () => {
  it('takes thumbnails in the dark look under the light theme, never enlarged', async () => {
    const page = await openScene();
    await setTheme(page, 'light');
    // This one waits for the page's own idle moment, the others on a timer.
    await page.evaluate(() => window.sceneFixture.idleWait('page'));
    const smallBytes = await thumbnail(page);
    await page.evaluate(() => window.sceneFixture.idleWait('timer'));
    save('scene-thumbnail', smallBytes);
    const small = decodePng(smallBytes);
    expect([small.width, small.height]).toEqual([480, 280]);
    expect(small.pixel(10, 10).slice(0, 3)).toSatisfy((p: number[]) => near(p, THUMBNAIL));
    // While a thumbnail is encoded (its encoding held here), the screen shows the live look.
    await page.evaluate(() => {
      const w = window as unknown as { answer?: () => void; taking: Promise<Uint8Array> };
      const toBlob = HTMLCanvasElement.prototype.toBlob;
      HTMLCanvasElement.prototype.toBlob = function (done, ...rest) {
        HTMLCanvasElement.prototype.toBlob = toBlob;
        toBlob.call(this, (b) => (w.answer = () => done(b)), ...rest);
      };
      w.taking = window.sceneFixture.live().captureThumbnail(1600);
    });
    await page.waitForFunction(() => 'answer' in window);
    await page.evaluate(() => window.sceneFixture.nextFrames(2));
    expect((await screenshot(page, 'scene-during-thumbnail')).pixel(40, 40).slice(0, 3)).toSatisfy((p: number[]) => near(p, BACKGROUND.light));
    const held = await page.evaluate(async () => {
      const w = window as unknown as { answer: () => void; taking: Promise<Uint8Array> };
      w.answer();
      return (await w.taking).length;
    });
    expect(held).toBeGreaterThan(0);
    expect(decodePng(await thumbnail(page, 1600)).width).toBe(1600);
    // The very next live frame is light again.
    await page.evaluate(() => window.sceneFixture.nextFrames(1));
    expect((await screenshot(page)).pixel(40, 40).slice(0, 3)).toSatisfy((p: number[]) => near(p, BACKGROUND.light));

    await page.evaluate(() => window.sceneFixture.setSize(200, 150));
    expect(decodePng(await thumbnail(page)).width).toBe(400);
    await collectShaderErrors(page);
  });

  it('centres a capture on the camera axis, not on the area a panel leaves free', async () => {
    const page = await openScene();
    await page.evaluate(async () => {
      window.sceneFixture.addMarker();
      window.sceneFixture.setPanel(400);
      await window.sceneFixture.nextFrames(2);
    });
    // Live, the marker sits in the middle of the free area: x = 400 + 800 / 2.
    const live = await screenshot(page);
    expect(live.pixel(800, 350).slice(0, 3)).toSatisfy((p: number[]) => near(p, [255, 0, 0], 8));
    const image = decodePng(await thumbnail(page));
    expect(image.pixel(240, 140).slice(0, 3)).toSatisfy((p: number[]) => near(p, [255, 0, 0], 8));

    // Beside the panel the frame is drawn off screen; without it, on the canvas: the same picture,
    // upright (the marker raised above the target shows above the middle).
    await page.evaluate(async () => {
      const scene = (window.sceneFixture.live() as unknown as { scene: { children: { position: { y: number } }[] } }).scene;
      scene.children.at(-1)!.position.y += 30;
      await window.sceneFixture.nextFrames(2);
    });
    const beside = decodePng(await fullFrame(page, []));
    await page.evaluate(async () => {
      window.sceneFixture.setPanel(0);
      await window.sceneFixture.nextFrames(2);
    });
    const onCanvas = decodePng(await fullFrame(page, []));
    expect([beside.width, beside.height]).toEqual([onCanvas.width, onCanvas.height]);
    const red = (p: number[]) => near(p, [255, 0, 0], 8);
    const middle = beside.height / 2;
    expect(count(beside, 0, 0, beside.width, middle, red)).toBeGreaterThan(500);
    expect(count(beside, 0, middle, beside.width, beside.height, red)).toBe(0);
    let differing = 0;
    for (let y = 0; y < beside.height; y += 2) {
      for (let x = 0; x < beside.width; x += 2) {
        const a = beside.pixel(x, y);
        const b = onCanvas.pixel(x, y);
        if (a.some((c, i) => Math.abs(c - b[i]) > 8)) differing++;
      }
    }
    expect(differing).toBeLessThan(50);
    await collectShaderErrors(page);
  });

  it('crops full frames to 16:9 and burns in captions and the logo in each theme', async () => {
    const page = await openScene();
    await setTheme(page, 'dark');
    const bare = decodePng(await fullFrame(page, []));
    // 2400 × 1400 drawing-buffer pixels cropped 25 px off the top and bottom.
    expect([bare.width, bare.height]).toEqual([2400, 1350]);
    const inks: Record<string, { ink: Rgb; halo: Rgb }> = {
      dark: { ink: [0xf2, 0xf2, 0xf5], halo: [0, 0, 0] },
      light: { ink: [0x10, 0x10, 0x15], halo: [0xff, 0xff, 0xff] },
    };
    const orange = (p: number[]) => p[0] > 220 && p[1] > 80 && p[1] < 130 && p[2] < 60;
    // Bottom-left 600 × 150 px holds the caption block; bottom-right the 240 px logo.
    const caption = (image: Image, test: (p: number[]) => boolean) => count(image, 0, 1200, 600, 1350, test);
    const logo = (image: Image, test: (p: number[]) => boolean) => count(image, 2100, 1250, 2400, 1350, test);
    expect(caption(bare, (p) => near(p, BACKGROUND.dark, 3))).toBe(600 * 150);
    expect(logo(bare, orange)).toBe(0);

    for (const theme of ['dark', 'light']) {
      await setTheme(page, theme);
      const bytes = await fullFrame(page, ['E 512 340 m · N 6 210 400 m', 'Altitude 35.0 m · Heading 090°']);
      save(`scene-frame-${theme}`, bytes);
      const image = decodePng(bytes);
      expect(caption(image, (p) => near(p, inks[theme].ink, 24)), `${theme} caption ink`).toBeGreaterThan(500);
      expect(caption(image, (p) => near(p, inks[theme].halo, 40)), `${theme} caption halo`).toBeGreaterThan(200);
      expect(logo(image, orange), `${theme} logo`).toBeGreaterThan(500);
    }
    // The loop, kept from drawing while a frame's bytes were read, draws again.
    const drawn = await page.evaluate(async () => {
      const info = (window.sceneFixture.live().renderer as unknown as { info: { render: { frame: number } } }).info.render;
      const before = info.frame;
      await new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve)));
      return info.frame - before;
    });
    expect(drawn).toBeGreaterThan(0);
    await collectShaderErrors(page);
  });

  it('gives the closed refusal when the view is disposed during a warm-up', async () => {
    const page = await openScene();
    const text = await page.evaluate(async () => {
      const m = window.sceneFixture.live();
      let release = () => {};
      m.renderer.compileAsync = () => new Promise((resolve) => (release = () => resolve(undefined)));
      void m.prechauffer();
      const taken = m.captureThumbnail().then(() => 'taken', (e: Error) => e.message);
      await Promise.resolve();
      window.sceneFixture.unmount();
      release();
      return taken;
    });
    expect(text).toBe('The 3D view was closed before its thumbnail could be taken.');
  });
});
