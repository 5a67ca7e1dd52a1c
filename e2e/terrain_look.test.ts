import { mkdirSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { describe, expect, it } from 'vitest';
import { paletteTexels } from '../web/terrain/look/paletteRamp';
import { TERRAIN_PALETTES } from '../web/terrain/look/palettes';
import { artifactsDir } from './harness/browser';
import { openFixturePage } from './harness/fixturePages';
import { withFixturePage } from './harness/withFixturePage';
import { withHost } from './harness/withHost';

const { host, openPage } = withHost();
const fixture = withFixturePage('/__terrain-look/', 'terrain/fixture/terrainLookFixture.html');

type Rgba = [number, number, number, number];
type Draw = Record<string, unknown>;

async function openLook(): Promise<Page> {
  const page = await openPage('look', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture());
  await page.waitForFunction(() => 'terrainLook' in window);
  await page.locator('.terrain-style').waitFor();
  return page;
}

/** Draws and returns one row of pixels; fails on any shader error. */
async function drawRow(page: Page, options: Draw, y = 256): Promise<Rgba[]> {
  const flat = await page.evaluate(
    ([o, row]) => {
      const look = (window as unknown as { terrainLook: { draw(o: unknown): void; row(y: number): number[]; errors: string[] } }).terrainLook;
      look.draw(o);
      if (look.errors.length) throw new Error(look.errors.join('\n'));
      return look.row(row);
    },
    [options, y] as const,
  );
  return Array.from({ length: flat.length / 4 }, (_, i) => flat.slice(i * 4, i * 4 + 4) as Rgba);
}

async function shot(page: Page, name: string, selector = '#rendu') {
  mkdirSync(artifactsDir, { recursive: true });
  await page.locator(selector).screenshot({ path: path.join(artifactsDir, `terrain-look-${name}.png`) });
}

const toLinear = (c: number) => (c <= 0.04045 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4);
const toSrgb = (c: number) => Math.round(255 * (c <= 0.0031308 ? c * 12.92 : 1.055 * c ** (1 / 2.4) - 0.055));
function neutral([r, g, b]: number[]): number[] {
  let c = [r, g, b];
  const x = Math.min(...c);
  const offset = x < 0.08 ? x - 6.25 * x * x : 0.04;
  c = c.map((v) => v - offset);
  const peak = Math.max(...c);
  if (peak < 0.76) return c;
  const d = 0.24;
  const newPeak = 1 - (d * d) / (peak + d - 0.76);
  c = c.map((v) => (v * newPeak) / peak);
  const blend = 1 - 1 / (0.15 * (peak - newPeak) + 1);
  return c.map((v) => v + (newPeak - v) * blend);
}
const near = (got: Rgba, want: number[], tolerance: number) => {
  const off = Math.max(...want.map((w, k) => Math.abs(w - got[k])));
  expect(off, `${got.slice(0, 3)} vs ${want}`).toBeLessThanOrEqual(tolerance);
};
const luminance = ([r, g, b]: Rgba) => 0.2126 * r + 0.7152 * g + 0.0722 * b;

/** The centres of the runs of columns that pass a test. */
function runCentres(row: Rgba[], pass: (p: Rgba) => boolean): number[] {
  const centres: number[] = [];
  let start = -1;
  row.forEach((p, x) => {
    if (pass(p) && start < 0) start = x;
    if (!pass(p) && start >= 0) {
      centres.push((start + x - 1) / 2);
      start = -1;
    }
  });
  if (start >= 0) centres.push((start + row.length - 1) / 2);
  return centres;
}

describe('the terrain material in Chromium', () => {
  it('draws contours at their interval and the metric grid in true metres at any exaggeration', async () => {
    const page = await openLook();
    // sloped tile: 0.5 m per metre, so 10 m contours fall every 20 m (one pixel a metre)
    const contours = runCentres(await drawRow(page, { tile: 'sloped', mode: 'solid', contours: 10 }), (p) => luminance(p) < 90);
    const inner = contours.filter((x) => x > 5 && x < 505);
    expect(inner.length).toBe(25);
    for (const [i, x] of inner.entries()) expect(Math.abs(x - 20 * (i + 1))).toBeLessThanOrEqual(1);
    await shot(page, 'contours');

    const lines = async (exaggeration: number) =>
      runCentres(await drawRow(page, { tile: 'sloped', mode: 'solid', grid: { major: 100, minor: 25 }, exaggeration }), (p) => luminance(p) > 150);
    const atOne = await lines(1);
    expect(atOne.filter((x) => x > 5 && x < 505).map((x) => Math.round(x / 25) * 25)).toEqual([25, 50, 75, 100, 125, 150, 175, 200, 225, 250, 275, 300, 325, 350, 375, 400, 425, 450, 475, 500]);
    expect(await lines(4)).toEqual(atOne);
    expect(await lines(10)).toEqual(atOne);
    // major lines are stronger than minor ones
    const row = await drawRow(page, { tile: 'sloped', mode: 'solid', grid: { major: 100, minor: 25, opacity: 0.6 } });
    expect(luminance(row[100])).toBeGreaterThan(luminance(row[125]) + 20);
    await shot(page, 'grid');
  });

  it('fades the no-data border to #5a6b78 and colours slope and hillshade from the true surface', async () => {
    const page = await openLook();
    const faded = await drawRow(page, { tile: 'flat', edgeFade: true });
    near(faded[20], [0x5a, 0x6b, 0x78], 3);
    expect(luminance(faded[300])).not.toBeCloseTo(luminance(faded[20]), 0);
    await shot(page, 'edge-fade');

    // 0.5 m per metre: |n.y| = 1 / √1.25; the exaggeration must not steepen it
    const s = 1 - 1 / Math.sqrt(1.25);
    const k = Math.min(1.6 * s, 1);
    const slope = [0.24 + (0.82 - 0.24) * k, 0.55 + (0.24 - 0.55) * k, 0.38 + (0.2 - 0.38) * k].map(toSrgb);
    for (const exaggeration of [1, 5]) near((await drawRow(page, { tile: 'sloped', mode: 'slope', exaggeration }))[256], slope, 4);
    await shot(page, 'slope');

    const light = 1 / Math.hypot(0.5, 1, 0.3);
    const grey = toSrgb(0.12 + 0.88 * light);
    near((await drawRow(page, { tile: 'flat', mode: 'hillshade', exaggeration: 10 }))[256], [grey, grey, grey], 4);
    await shot(page, 'hillshade');
  });

  it('draws each palette end to end and applies the tone curve only when on', async () => {
    const page = await openLook();
    for (const { id } of TERRAIN_PALETTES) {
      const texels = paletteTexels(id, { min: -200, max: 56 });
      const row = await drawRow(page, { tile: 'sloped', palette: id });
      // pixel centres 1.5 m and 510.5 m in: within a texel of each end
      const texel = (i: number) => [...texels.slice(i * 4, i * 4 + 3)];
      near(row[1], texel(0), 8);
      near(row[510], texel(255), 8);
      await shot(page, `palette-${id}`);
    }
    // the top of the deep ramp is bright enough to be compressed
    const off = (await drawRow(page, { tile: 'flat', range: [-150, -100], tone: false }))[256];
    const on = (await drawRow(page, { tile: 'flat', range: [-150, -100], tone: true }))[256];
    near(off, [233, 242, 196], 4);
    near(on, neutral(off.slice(0, 3).map((c) => toLinear(c / 255))).map(toSrgb), 3);
    expect(on).not.toEqual(off);
    await drawRow(page, { tile: 'sloped', palette: 'deep', contours: 20, grid: { major: 100, minor: 25, opacity: 0.35 }, tone: true, sun: true, exaggeration: 4 });
    await shot(page, 'lit');
  });
});

describe('the look panels in Chromium', () => {
  it('edits a terrain under the sea in depths and measures', async () => {
    const page = await openLook();
    await page.getByRole('radio', { name: 'Depth' }).waitFor();
    expect(await page.getByText('Terrain · 50 m cells · 800 – 4200 m').count()).toBe(1);
    const choices = await page.getByRole('radiogroup', { name: 'Vertical exaggeration' }).getByRole('radio').allTextContents();
    expect(choices).toEqual(['0.5×', '1×', '2×', '3×', '4×', '5×', '10×']);
    const deep = page.getByRole('radiogroup', { name: 'Palette' }).getByRole('radio', { name: 'Deep' });
    await deep.focus();
    await page.keyboard.press('ArrowRight');
    expect(await page.getByRole('radio', { name: 'Classic' }).getAttribute('aria-checked')).toBe('true');
    expect(await page.locator('.journal').textContent()).toBe('elevationPalette');
    await page.getByRole('slider', { name: 'Colour range, from' }).fill('1500');
    expect(await page.getByRole('button', { name: 'Reset to automatic range' }).count()).toBe(1);

    // the measure panel: a profile chart, then a tool's help
    expect(await page.locator('.mesure-profil path').count()).toBe(1);
    await page.getByRole('radio', { name: 'Area' }).click();
    expect(await page.getByText('Enclosed area and perimeter').count()).toBe(1);
    for (const theme of ['dark', 'light', 'gris'] as const) {
      await page.evaluate((t) => (window as unknown as { terrainLook: { setTheme(t: string): void } }).terrainLook.setTheme(t), theme);
      await page.waitForFunction((t) => document.documentElement.dataset.theme === t, theme);
      await page.waitForFunction(() => !document.documentElement.classList.contains('theme-en-transition'));
      await shot(page, `panels-${theme}`, '#panneaux');
    }
    // the other sections, water and grid each reporting its whole object
    for (const name of ['Water', 'Grid', 'Data']) await page.getByRole('button', { name }).click();
    await page.locator('section', { has: page.getByRole('button', { name: 'Water' }) }).getByRole('switch').first().click();
    await page.getByRole('radio', { name: 'Manual' }).click();
    expect(await page.locator('.journal').textContent()).toBe('elevationPalette rangeMax water grid');
    expect(await page.getByText('UTM zone 31N').count()).toBe(1);
    await shot(page, 'panels-sections', '#panneaux');
  });
});
