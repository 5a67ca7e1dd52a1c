import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { withHost } from './harness/withHost';

// The vehicle labels and the mission watch over the scene fixture's bowl: web/scene/fixture/labelsFixture.tsx.

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}
interface LabelsPage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    setTheme(theme: 'dark' | 'light' | 'gris'): void;
    terrain: { look(position: [number, number, number], target: [number, number, number]): void; centre(id: string): readonly [number, number] };
    vehicles: {
      addTerrain(id: string): void;
      addGhost(key: string, colour: string, layerId: string, at: [number, number], depth: number): void;
      replay: { paused: boolean };
    };
    labels: {
      start(
        layerId: string,
        still: { id: string; name: string; type: 'rov' | 'vessel'; at: [number, number]; depth: number; color: string }[],
        point: { x: number; z: number; elevation: number },
      ): void;
      setOccluded(left: number, right: number): void;
      layout(): {
        vehicles: { id: string; text: string; label: Box | null; marker: Box | null }[];
        ghosts: { text: string; label: Box | null; marker: Box | null }[];
        width: number;
      };
      screenOf(id: string): { x: number; y: number; size: number } | null;
      stop(): void;
    };
  };
}
const win = () => window as unknown as LabelsPage;

const { host, openPage } = withHost();
let fixture: FixturePage;
let bridgeElement: string;
let page: Page;

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
  const main = await (await fetch(host.urls.main)).text();
  bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0] ?? '';
}, 180_000);
afterAll(() => removeFixturePage(fixture));

async function shot(name: string): Promise<void> {
  await page.evaluate(() => win().sceneFixture.nextFrames(2));
  mkdirSync(artifactsDir, { recursive: true });
  // The view alone: a smaller picture to take on a software renderer.
  writeFileSync(path.join(artifactsDir, `${name}.png`), await page.screenshot({ scale: 'css', clip: { x: 0, y: 0, width: 720, height: 405 } }));
}

const layout = () => page.evaluate(() => win().sceneFixture.labels.layout());
const labelOf = async (id: string) => (await layout()).vehicles.find((v) => v.id === id)!;
const overlap = (a: Box, b: Box) => a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

describe('the vehicle labels and the mission watch over the scene', () => {
  it('labels the vehicles and the ghost clear of each other and the panels, shows a hovered detail and the watch figures', async () => {
    page = await openPage('fleet-labels', host.urls.main);
    await page.context().grantPermissions(['local-network-access']);
    await openFixturePage(page, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
    await page.waitForFunction(() => (window as unknown as LabelsPage).sceneFixture?.terrain);
    await page.evaluate(() => {
      (globalThis as unknown as { win: () => LabelsPage }).win = () => window as unknown as LabelsPage;
      win().sceneFixture.idleWait('timer');
    });
    await page.evaluate(() => win().sceneFixture.setSize(720, 405));
    await page.evaluate(() => win().sceneFixture.vehicles.addTerrain('bowl'));
    const [cx, cz] = await page.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
    const close = (): Promise<void> =>
      page.evaluate(([x, z]) => win().sceneFixture.terrain.look([x + 60, 300, z + 700], [x + 60, -150, z]), [cx, cz]);
    await close();
    await page.evaluate(
      ([x, z]) => {
        const f = win().sceneFixture;
        // Two ROVs on one point, a vessel 300 m east, a ghost 150 m west; the point 400 m north, 170 m down.
        f.labels.start(
          'bowl',
          [
            { id: 'r1', name: 'Remora', type: 'rov', at: [x, z], depth: 150, color: '#3b82f6' },
            { id: 'r2', name: 'Seiche', type: 'rov', at: [x, z], depth: 150, color: '#a855f7' },
            { id: 'ship', name: 'Aurore', type: 'vessel', at: [x + 300, z], depth: 0, color: '#3fb950' },
          ],
          { x, z: z - 400, elevation: -170 },
        );
        f.vehicles.addGhost('fantome:t1', '#8b9098', 'bowl', [x - 150, z], 150);
        f.vehicles.replay.paused = true;
      },
      [cx, cz],
    );
    await expect.poll(async () => (await layout()).vehicles.filter((v) => v.label).map((v) => v.id).sort(), { timeout: 15_000 }).toEqual(['r1', 'r2', 'ship']);
    await expect.poll(async () => (await layout()).ghosts.map((g) => [g.text, g.label !== null]), { timeout: 10_000 }).toEqual([['Recorded · Dive 1', true]]);

    // The two labels on one point: one stays beside it, the other just above; neither covers the ghost's.
    const one = await layout();
    const [r1, r2] = ['r1', 'r2'].map((id) => one.vehicles.find((v) => v.id === id)!.label!);
    const ghost = one.ghosts[0].label!;
    const point = (await page.evaluate(() => win().sceneFixture.labels.screenOf('r1')))!;
    expect(r1.left).toBeGreaterThan(point.x);
    expect(overlap(r1, r2)).toBe(false);
    expect(Math.min(r1.bottom, r2.bottom)).toBeLessThanOrEqual(Math.max(r1.top, r2.top) - 3);
    expect([overlap(r1, ghost), overlap(r2, ghost)]).toEqual([false, false]);
    // Close in the vessel shows only its label; the small ROVs their markers.
    expect([(await labelOf('ship')).marker, (await labelOf('r1')).marker !== null]).toEqual([null, true]);

    // The pointer on the ROVs' point shows the detail of one label only.
    await page.mouse.move(point.x + 1, point.y + 1);
    await expect.poll(async () => (await layout()).vehicles.filter((v) => /150\.0 m/.test(v.text)).length).toBe(1);
    expect((await labelOf('r1')).text).toMatch(/^Remora150\.0 m45°1\.5 knPitch 3° · Roll -2°$/);

    // The watch on the first ROV: its figures, the point's distance and bearing, the vessel beside it.
    const strip = page.getByRole('region', { name: 'Mission watch' });
    await expect.poll(() => strip.textContent()).toMatch(/Remora.*Depth150\.0 m.*Heading045°.*Speed1\.5 kn.*ToWreck400 m · 000° · in 9 min · 20 m below.*VesselAurore 300 m · 090°.*REC \d+:\d\d$/);
    for (const theme of ['dark', 'light', 'gris'] as const) {
      await page.evaluate((t) => win().sceneFixture.setTheme(t), theme);
      await shot(`fleet-labels-${theme}`);
    }
    await page.evaluate(() => win().sceneFixture.setTheme('dark'));

    // A right-hand panel of 300 px: every label keeps left of it.
    await page.evaluate(() => win().sceneFixture.labels.setOccluded(0, 300));
    await expect
      .poll(async () => {
        const now = await layout();
        return Math.max(...now.vehicles.map((v) => v.label?.right ?? 0), ...now.ghosts.map((g) => g.label?.right ?? 0));
      })
      .toBeLessThanOrEqual(720 - 300 - 8 + 1);
    expect((await labelOf('ship')).label).not.toBeNull();

    // Far out the vessel is a few pixels: its marker shows.
    await page.evaluate(() => win().sceneFixture.labels.setOccluded(0, 0));
    await page.evaluate(([x, z]) => win().sceneFixture.terrain.look([x, 9000, z + 9000], [x, -150, z]), [cx, cz]);
    await expect.poll(async () => (await labelOf('ship')).marker !== null).toBe(true);
    expect((await page.evaluate(() => win().sceneFixture.labels.screenOf('ship')))!.size).toBeLessThan(10);
    await page.evaluate(() => win().sceneFixture.labels.stop());
  }, 120_000);
});
