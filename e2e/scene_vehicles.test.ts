import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { allowPageErrors, artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { decodePng, type Image } from './harness/png';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/vehicleFixture.ts in the page.
interface VehiclePage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    live(): {
      setLayerExaggeration(id: string, e: number): void;
      setCockpit(id: string | null): void;
      setSimulatorRoute(id: string, points: { x: number; y: number; z: number }[], closed: boolean): void;
      setVehicleDisplaySize(id: string, metres: number): void;
      setFantome(key: string, ghost: null): void;
      camera: { near: number; far: number };
      terrain: { pendingRayTrees: number };
    };
    terrain: {
      look(position: [number, number, number], target: [number, number, number]): void;
      probe(x: number, z: number): number | null;
      centre(id: string): readonly [number, number];
    };
    vehicles: {
      clicks: { source: string; localX: number; localZ: number }[];
      addTerrain(id: string): void;
      listenForPoiClicks(): void;
      settleTerrain(): void;
      screenOf(x: number, y: number, z: number): [number, number];
      ring(): { visible: boolean; y: number };
      cursor(): { localPosition: { x: number; y: number; z: number } } | null;
      target(): [number, number, number];
      addVehicle(id: string, type: 'rov' | 'vessel', layerId: string, at: [number, number], radius: number, depth: number): void;
      addThrowingVehicle(id: string, layerId: string): void;
      vehicle(id: string): { visible: boolean; position: number[] | null; model: string | null; trail: number };
      remove(id: string): void;
      memory(): { geometries: number; textures: number };
      replay: { paused: boolean; throws: boolean; ended: boolean };
      addLender(id: string, layerId: string, at: [number, number], colour: string): Promise<void>;
      addGhost(key: string, colour: string, layerId: string, at: [number, number], depth: number): void;
      ghost(key: string): {
        ids: string[];
        model: string | null;
        visible: boolean;
        position: [number, number, number] | null;
        track: { segments: number; dashScale: number; visible: boolean } | null;
        screen: { x: number; y: number; taillePx: number; nom: string } | null;
      };
    };
  };
}
const win = () => window as unknown as VehiclePage;

const { host, openPage } = withHost();
let fixture: FixturePage;
let bridgeElement: string;
let page: Page;
const consoleLines: string[] = [];

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
  const main = await (await fetch(host.urls.main)).text();
  bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0] ?? '';
}, 180_000);
afterAll(() => removeFixturePage(fixture));

/** The levels for the view chosen and their ray trees built: rays test the level drawn. */
async function settle(): Promise<void> {
  await page.evaluate(() => win().sceneFixture.vehicles.settleTerrain());
  expect(await page.evaluate(() => win().sceneFixture.live().terrain.pendingRayTrees)).toBe(0);
}

async function shot(name: string): Promise<Image> {
  await page.evaluate(() => win().sceneFixture.nextFrames(2));
  mkdirSync(artifactsDir, { recursive: true });
  const bytes = await page.screenshot({ scale: 'css' });
  writeFileSync(path.join(artifactsDir, `${name}.png`), bytes);
  return decodePng(bytes);
}

/** The pixels of a box that differ between two pictures, and how much bluer-redder than green they turned. */
function changed(a: Image, b: Image, [cx, cy]: readonly [number, number], half: number) {
  let count = 0;
  let tint = 0;
  for (let y = Math.max(0, Math.round(cy - half)); y < Math.min(a.height, cy + half); y++) {
    for (let x = Math.max(0, Math.round(cx - half)); x < Math.min(a.width, cx + half); x++) {
      const p = a.pixel(x, y);
      const q = b.pixel(x, y);
      if (Math.abs(p[0] - q[0]) + Math.abs(p[1] - q[1]) + Math.abs(p[2] - q[2]) < 24) continue;
      count++;
      tint += (p[0] + p[2]) / 2 - p[1] - ((q[0] + q[2]) / 2 - q[1]);
    }
  }
  return { count, tint: count ? tint / count : 0 };
}

/** The fixture page at 480 × 300 with the host's bridge, its console collected. */
async function openVehiclesPage(name: string): Promise<void> {
  expect(bridgeElement).not.toBe('');
  // A retried test counts only its own page's lines.
  consoleLines.length = 0;
  page = await openPage(name, host.urls.main);
  page.on('console', (m) => consoleLines.push(m.text()));
  await page.emulateMedia({ reducedMotion: 'reduce' });
  await page.context().grantPermissions(['local-network-access']);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
  await page.waitForFunction(() => (window as unknown as VehiclePage).sceneFixture?.live());
  await page.evaluate(() => {
    (globalThis as unknown as { win: () => VehiclePage }).win = () => window as unknown as VehiclePage;
  });
  await page.evaluate(() => win().sceneFixture.setSize(480, 300));
  await page.evaluate(() => win().sceneFixture.idleWait('timer'));
}

describe('pointer and vehicles in the live scene', () => {
  it('hovers in true depth, tells clicks from drags, glides at once for reduced motion, and drives vehicles', async () => {
    allowPageErrors({
      message: /^Vehicle state provider failed -- hiding this vehicle this frame\. Error: telemetry source closed/,
      reason: "the test makes a vehicle's state provider throw to see it hidden",
    });
    await openVehiclesPage('scene-vehicles');

    // The bowl at exaggeration 4, seen from above its rim.
    await page.evaluate(() => {
      const f = win().sceneFixture;
      f.vehicles.addTerrain('bowl');
      f.live().setLayerExaggeration('bowl', 4);
    });
    const [cx, cz] = await page.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
    const spot: [number, number] = [cx + 200, cz - 150];
    await page.evaluate(([x, z]) => win().sceneFixture.terrain.look([x + 400, 2500, z + 1400], [x, -800, z]), [cx, cz]);
    await settle();
    const trueY = (await page.evaluate(([x, z]) => win().sceneFixture.terrain.probe(x, z), spot))!;
    let [sx, sy] = await page.evaluate(([x, y, z]) => win().sceneFixture.vehicles.screenOf(x, y, z), [spot[0], trueY * 4, spot[1]]);

    await page.mouse.move(sx - 30, sy);
    await page.mouse.move(sx, sy);
    // The last move is picked at the end of its window, not lost.
    await page.waitForFunction(([x]) => {
      const c = win().sceneFixture.vehicles.cursor();
      // A pixel is about 8 m here.
      return c !== null && Math.abs(c.localPosition.x - x) < 30;
    }, [spot[0]]);
    const { x: hx, y: hy, z: hz } = (await page.evaluate(() => win().sceneFixture.vehicles.cursor()))!.localPosition;
    // True depth under the pointer, drawn four times deeper.
    expect(hy).toBeCloseTo((await page.evaluate(([x, z]) => win().sceneFixture.terrain.probe(x, z), [hx, hz]))!, 1);
    const ring = await page.evaluate(() => win().sceneFixture.vehicles.ring());
    expect(ring.visible).toBe(true);
    expect(ring.y).toBeGreaterThan(4 * hy);
    expect(ring.y).toBeLessThan(4 * hy + 40);
    await shot('scene-vehicles-hover-ring');

    // A double click moves the pivot onto the seabed under it, at once for reduced motion.
    await page.mouse.dblclick(sx, sy);
    const target = await page.evaluate(() => win().sceneFixture.vehicles.target());
    expect(Math.abs(target[0] - spot[0])).toBeLessThan(30);
    expect(Math.abs(target[1] - trueY * 4)).toBeLessThan(40);

    // Click against drag, through real pointer events.
    // The pivot moved the view: the spot is elsewhere on screen now.
    [sx, sy] = await page.evaluate(([x, y, z]) => win().sceneFixture.vehicles.screenOf(x, y, z), [spot[0], trueY * 4, spot[1]]);
    await page.evaluate(() => win().sceneFixture.vehicles.listenForPoiClicks());
    await page.mouse.click(sx, sy);
    await page.mouse.move(sx, sy);
    await page.mouse.down();
    await page.mouse.move(sx + 40, sy + 10, { steps: 2 });
    await page.mouse.up();
    const clicks = await page.evaluate(() => win().sceneFixture.vehicles.clicks);
    expect(clicks).toHaveLength(1);
    expect(clicks[0].source).toBe('primary');
    expect(Math.abs(clicks[0].localX - spot[0])).toBeLessThan(30);
    // In point add mode a double click adds two points and never pivots.
    await page.mouse.dblclick(sx, sy);
    expect(await page.evaluate(() => win().sceneFixture.vehicles.clicks.length)).toBe(3);
    expect(await page.evaluate(() => win().sceneFixture.vehicles.target())).toEqual(target.map((v) => expect.closeTo(v, 6)));

    // A ROV and a vessel circling, one vehicle whose provider throws.
    const fleetView: [number, number, number][] = [[cx + 500, 400, cz + 700], [cx, -150, cz]];
    await page.evaluate(([p, t]) => {
      win().sceneFixture.live().setLayerExaggeration('bowl', 1);
      win().sceneFixture.terrain.look(p, t);
    }, fleetView);
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    // One geometry per chunk whatever its level, so the counts do not depend on the levels.
    const before = await page.evaluate(() => win().sceneFixture.vehicles.memory());
    await page.evaluate(
      ([x, z]) => {
        const v = win().sceneFixture.vehicles;
        v.addVehicle('rov', 'rov', 'bowl', [x, z], 60, 150);
        v.addVehicle('boat', 'vessel', 'bowl', [x, z], 300, 0);
        v.addThrowingVehicle('broken', 'bowl');
        win().sceneFixture.live().setSimulatorRoute('rov', [
          { x: x - 80, y: -150, z: z - 80 },
          { x: x + 80, y: -150, z: z - 80 },
          { x: x + 80, y: -150, z: z + 80 },
        ], true);
      },
      [cx, cz],
    );
    await page.waitForFunction(() => {
      const v = win().sceneFixture.vehicles;
      return v.vehicle('rov').model !== null && v.vehicle('boat').model !== null && v.vehicle('rov').trail >= 3;
    }, undefined, { timeout: 30_000 });
    const rov = await page.evaluate(() => win().sceneFixture.vehicles.vehicle('rov'));
    const boat = await page.evaluate(() => win().sceneFixture.vehicles.vehicle('boat'));
    const broken = await page.evaluate(() => win().sceneFixture.vehicles.vehicle('broken'));
    expect([rov.visible, boat.visible, broken.visible]).toEqual([true, true, false]);
    expect([rov.model, boat.model]).toEqual(['__builtin__:rov', '__builtin__:vessel']);
    expect(boat.position![1]).toBeCloseTo(0, 1);
    expect(rov.position![1]).toBeCloseTo(-150, 1);
    expect(consoleLines.filter((l) => l.includes('Vehicle state provider failed -- hiding this vehicle this frame.'))).toHaveLength(1);
    await shot('scene-vehicles-fleet');

    // Cockpit in and out.
    await page.evaluate(() => win().sceneFixture.live().setCockpit('rov'));
    expect(await page.evaluate(() => win().sceneFixture.live().camera.near)).toBe(0.1);
    await shot('scene-vehicles-cockpit');
    await page.evaluate(() => win().sceneFixture.live().setCockpit(null));
    expect(await page.evaluate(() => win().sceneFixture.live().camera.near)).toBe(0.5);
    expect(await page.evaluate(() => win().sceneFixture.vehicles.vehicle('rov').visible)).toBe(true);

    // Removing the vehicles gives back everything they took from the renderer.
    await page.evaluate(([p, t]) => {
      for (const id of ['rov', 'boat', 'broken']) win().sceneFixture.vehicles.remove(id);
      win().sceneFixture.terrain.look(p, t);
    }, fleetView);
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    expect(await page.evaluate(() => win().sceneFixture.vehicles.memory())).toEqual(before);
  }, 180_000);

  it('draws a replay ghost in the model its vehicle lends, with its dotted track, hides it on a failing state and gives back what it took', async () => {
    allowPageErrors({
      message: /^Replay ghost state failed -- hiding it this frame\. Error: replay file closed/,
      reason: "the test makes the ghost's state throw to see it hidden",
    });
    await openVehiclesPage('scene-vehicles-ghost');
    await page.evaluate(() => win().sceneFixture.vehicles.addTerrain('bowl'));
    const [cx, cz] = await page.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
    await page.evaluate(([x, z]) => win().sceneFixture.terrain.look([x + 50, 10, z + 110], [x, -100, z]), [cx, cz]);
    await page.waitForFunction(() => win().sceneFixture.vehicles.memory().geometries > 0, undefined, { timeout: 30_000 });
    await settle();
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    const before = await page.evaluate(() => win().sceneFixture.vehicles.memory());
    const key = 'fantome:track-1';
    // The lender circles out of sight; the ghost borrows its model and size by colour.
    await page.evaluate(async ([x, z]) => {
      const v = win().sceneFixture.vehicles;
      await v.addLender('lender', 'bowl', [x + 600, z - 600], ' #FF00FF ');
      win().sceneFixture.live().setVehicleDisplaySize('lender', 20);
      v.addGhost('fantome:track-1', '#ff00ff', 'bowl', [x - 50, z], 100);
    }, [cx, cz]);
    await page.waitForFunction((k) => {
      const g = win().sceneFixture.vehicles.ghost(k);
      return win().sceneFixture.vehicles.replay.ended && g.model === 'asset:hull' && g.visible && (g.track?.segments ?? 0) >= 15;
    }, key, { timeout: 30_000 });
    await page.evaluate(() => {
      win().sceneFixture.vehicles.replay.paused = true;
    });
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    const shown = await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k), key);
    expect(shown.track).toMatchObject({ visible: true });
    expect(shown.track!.dashScale).toBeGreaterThan(0.5);
    expect(shown.screen).toMatchObject({ nom: 'Recorded · Dive 1' });
    // 20 m lent by the vehicle, about 150 m away on a 300 px view.
    expect(shown.screen!.taillePx).toBeGreaterThan(30);
    const [gx, gy, gz] = shown.position!;
    const ghostAt = await page.evaluate(([x, y, z]) => win().sceneFixture.vehicles.screenOf(x, y, z), [gx, gy, gz]);
    const trackAt = await page.evaluate(([x, y, z]) => win().sceneFixture.vehicles.screenOf(x, y, z), [cx - 40, gy, gz]);
    const withGhost = await shot('scene-vehicles-ghost');

    // A state that throws hides ghost and track for that frame and says why.
    await page.evaluate(() => {
      win().sceneFixture.vehicles.replay.throws = true;
    });
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    const hidden = await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k), key);
    expect([hidden.visible, hidden.track!.visible, hidden.screen]).toEqual([false, false, null]);
    expect(consoleLines.some((l) => l.includes('Replay ghost state failed -- hiding it this frame.'))).toBe(true);
    const withoutGhost = await shot('scene-vehicles-ghost-hidden');
    const body = changed(withGhost, withoutGhost, ghostAt, 30);
    expect(body.count).toBeGreaterThan(150);
    // Tinted towards its magenta, most of all at the rim.
    expect(body.tint).toBeGreaterThan(10);
    expect(changed(withGhost, withoutGhost, trackAt, 12).count).toBeGreaterThan(8);
    await page.evaluate(() => {
      win().sceneFixture.vehicles.replay.throws = false;
    });
    await page.evaluate(() => win().sceneFixture.nextFrames(2));
    expect(await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k).visible, key)).toBe(true);

    await page.evaluate((k) => {
      win().sceneFixture.live().setFantome(k, null);
      win().sceneFixture.vehicles.remove('lender');
    }, key);
    await page.evaluate(() => win().sceneFixture.nextFrames(3));
    expect(await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k).ids, key)).toEqual([]);
    expect(await page.evaluate(() => win().sceneFixture.vehicles.memory())).toEqual(before);
  }, 180_000);
});
