import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/ in the page.
interface CoveragePage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    unmount(): void;
    mounted: { manager: { renderer: { info: { memory: { geometries: number; textures: number } } } }; baseline: { geometries: number; textures: number } }[];
    terrain: {
      look(position: [number, number, number], target: [number, number, number]): void;
      probe(x: number, z: number): number | null;
      centre(id: string): readonly [number, number];
      marks(): number;
    };
    vehicles: {
      addTerrain(id: string): void;
      settleTerrain(): void;
      screenOf(x: number, y: number, z: number): [number, number];
    };
    coverage: {
      addVehicle(id: string, layerId: string, at: [number, number], depth: number, colour: string): void;
      paintLane(id: string, a: [number, number], b: [number, number], width: number): void;
      setVisible(id: string, visible: boolean): void;
      remove(id: string): void;
      setCamera(id: string, cone: boolean): void;
      coneVisible(id: string): boolean;
      loadHistory(id: string, cx: number, cz: number, n: number): Promise<{ frames: number; ms: number; same: boolean; painted: number }>;
    };
  };
}
const win = () => window as unknown as CoveragePage;
type Rgb = [number, number, number];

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

async function shot(name: string): Promise<Image> {
  await page.evaluate(() => win().sceneFixture.nextFrames(2));
  mkdirSync(artifactsDir, { recursive: true });
  const bytes = await page.screenshot({ scale: 'css' });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

/** The mean colour of a 5 × 5 box. */
function mean(image: Image, [x, y]: readonly [number, number]): Rgb {
  const sum: Rgb = [0, 0, 0];
  for (let dy = -2; dy <= 2; dy++) {
    for (let dx = -2; dx <= 2; dx++) {
      const p = image.pixel(Math.round(x) + dx, Math.round(y) + dy);
      for (let c = 0; c < 3; c++) sum[c] += p[c] / 25;
    }
  }
  return sum;
}

const delta = (a: Rgb, b: Rgb): Rgb => [a[0] - b[0], a[1] - b[1], a[2] - b[2]];
const distance = (a: Rgb, b: Rgb): number => Math.max(...delta(a, b).map(Math.abs));

/** The bowl seen from straight above, the page at 480 × 300. */
async function openBowl(name: string): Promise<[number, number]> {
  expect(bridgeElement).not.toBe('');
  page = await openPage(name, host.urls.main);
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.context().grantPermissions(['local-network-access']);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
  await page.waitForFunction(() => (window as unknown as CoveragePage).sceneFixture?.terrain);
  await page.evaluate(() => {
    (globalThis as unknown as { win: () => CoveragePage }).win = () => window as unknown as CoveragePage;
  });
  await page.evaluate(() => win().sceneFixture.setSize(480, 300));
  await page.evaluate(() => win().sceneFixture.idleWait('timer'));
  await page.evaluate(() => win().sceneFixture.vehicles.addTerrain('bowl'));
  const [cx, cz] = await page.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
  await page.evaluate(([x, z]) => win().sceneFixture.terrain.look([x, 1300, z + 1], [x, -300, z]), [cx, cz]);
  await page.evaluate(() => win().sceneFixture.vehicles.settleTerrain());
  // The first pictures are taken of a drawn seabed.
  await page.waitForFunction(() => win().sceneFixture.terrain.marks() > 0);
  await page.evaluate(() => win().sceneFixture.nextFrames(3));
  return [cx, cz];
}

/** Where the seabed at scene (x, z) is on the page. */
async function onScreen(x: number, z: number): Promise<[number, number]> {
  return page.evaluate(([px, pz]) => {
    const f = win().sceneFixture;
    return f.vehicles.screenOf(px, f.terrain.probe(px, pz)!, pz);
  }, [x, z]);
}

describe('camera coverage in the scene', () => {
  it('paints each vehicle in its colour, brighter where both crossed, and follows visibility and removal', async () => {
    const [cx, cz] = await openBowl('scene-coverage-lanes');
    await page.evaluate(([x, z]) => {
      const c = win().sceneFixture.coverage;
      c.addVehicle('a', 'bowl', [x + 500, z + 500], 100, '#ff2020');
      c.addVehicle('b', 'bowl', [x - 500, z + 500], 100, '#2040ff');
    }, [cx, cz]);
    const before = await shot('scene-coverage-before');
    const spots = {
      laneA: await onScreen(cx - 200, cz),
      laneB: await onScreen(cx, cz - 200),
      crossing: await onScreen(cx, cz),
      elsewhere: await onScreen(cx + 200, cz + 200),
    };
    await page.evaluate(([x, z]) => {
      const c = win().sceneFixture.coverage;
      c.paintLane('a', [x - 350, z], [x + 350, z], 40);
      c.paintLane('b', [x, z - 350], [x, z + 350], 40);
    }, [cx, cz]);
    const painted = await shot('scene-coverage-lanes');
    const change = (image: Image, at: readonly [number, number]) => delta(mean(image, at), mean(before, at));
    const [ar, , ab] = change(painted, spots.laneA);
    const [br, , bb] = change(painted, spots.laneB);
    const [xr, , xb] = change(painted, spots.crossing);
    expect(ar).toBeGreaterThan(15);
    expect(ar).toBeGreaterThan(ab + 15);
    expect(bb).toBeGreaterThan(15);
    expect(bb).toBeGreaterThan(br + 15);
    // The crossing tinted by both: redder than lane B alone, bluer than lane A alone.
    expect(xr).toBeGreaterThan(br + 10);
    expect(xb).toBeGreaterThan(ab + 10);
    expect(distance(mean(painted, spots.elsewhere), mean(before, spots.elsewhere))).toBeLessThan(4);

    await page.evaluate(() => win().sceneFixture.coverage.setVisible('a', false));
    const hidden = await shot('scene-coverage-a-hidden');
    expect(distance(mean(hidden, spots.laneA), mean(before, spots.laneA))).toBeLessThan(4);
    expect(distance(mean(hidden, spots.laneB), mean(painted, spots.laneB))).toBeLessThan(4);
    await page.evaluate(() => win().sceneFixture.coverage.setVisible('a', true));
    const shown = await shot('scene-coverage-a-shown');
    expect(distance(mean(shown, spots.laneA), mean(painted, spots.laneA))).toBeLessThan(4);

    await page.evaluate(() => win().sceneFixture.coverage.remove('a'));
    const removed = await shot('scene-coverage-a-removed');
    expect(distance(mean(removed, spots.laneA), mean(before, spots.laneA))).toBeLessThan(4);
    expect(distance(mean(removed, spots.laneB), mean(painted, spots.laneB))).toBeLessThan(4);
  });

  it('shows where a camera looks as a translucent cone, and hides it when its config says so', async () => {
    const [cx, cz] = await openBowl('scene-coverage-cone');
    const at: [number, number] = [cx + 250, cz - 150];
    await page.evaluate((p) => win().sceneFixture.coverage.addVehicle('cam', 'bowl', p, 100, '#ff2020'), at);
    const plain = await shot('scene-coverage-no-cone');
    // Off the vehicle itself, half way from the cone's axis to its base's edge.
    const spot = await onScreen(at[0] + 15, at[1] + 10);
    await page.evaluate(() => win().sceneFixture.coverage.setCamera('cam', true));
    await page.waitForFunction(() => win().sceneFixture.coverage.coneVisible('cam'));
    const cone = await shot('scene-coverage-cone');
    const lift = delta(mean(cone, spot), mean(plain, spot));
    for (const c of lift) expect(c).toBeGreaterThan(8);

    await page.evaluate(() => win().sceneFixture.coverage.setCamera('cam', false));
    await page.waitForFunction(() => !win().sceneFixture.coverage.coneVisible('cam'));
    const off = await shot('scene-coverage-cone-off');
    expect(distance(mean(off, spot), mean(plain, spot))).toBeLessThan(4);
  });

  it("reopens a 6-hour dive's coverage while the view keeps drawing, as painted live, and leaves nothing behind", async () => {
    const [cx, cz] = await openBowl('scene-coverage-history');
    await page.evaluate(([x, z]) => win().sceneFixture.coverage.addVehicle('rov', 'bowl', [x + 600, z + 600], 100, '#ffb020'), [cx, cz]);
    const result = await page.evaluate(([x, z]) => win().sceneFixture.coverage.loadHistory('rov', x, z, 43_200), [cx, cz]);
    expect(result.same).toBe(true);
    expect(result.painted).toBeGreaterThan(100_000);
    // Frames went on during the load: about one per slice, never one long stall.
    expect(result.frames).toBeGreaterThan(Math.min(10, result.ms / 100));
    await shot('scene-coverage-history');

    const memory = await page.evaluate(async () => {
      const f = win().sceneFixture;
      await f.nextFrames(2);
      f.unmount();
      const last = f.mounted[f.mounted.length - 1];
      return { memory: { ...last.manager.renderer.info.memory }, baseline: last.baseline };
    });
    expect(memory.memory).toEqual(memory.baseline);
  });
});
