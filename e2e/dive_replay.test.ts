import { mkdirSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { artifactsDir } from './harness/browser';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { withHost } from './harness/withHost';

// What the test reaches of web/scene/fixture/replayFixture.tsx in the page.
interface ReplayPage {
  sceneFixture: {
    setSize(width: number, height: number): Promise<void>;
    nextFrames(count: number): Promise<void>;
    idleWait(kind: 'page' | 'timer'): void;
    live(): unknown;
    terrain: {
      look(position: [number, number, number], target: [number, number, number]): void;
      centre(id: string): readonly [number, number];
    };
    vehicles: {
      addTerrain(id: string): void;
      settleTerrain(): void;
      memory(): { geometries: number; textures: number };
      ghost(key: string): {
        ids: string[];
        visible: boolean;
        position: [number, number, number] | null;
        track: { segments: number; dashScale: number; visible: boolean } | null;
        screen: { x: number; y: number; taillePx: number; nom: string } | null;
      };
    };
    replay: {
      t0: number;
      start(cx: number, cz: number, layerId: string): void;
      seek(ms: number): void;
      play(speed: number): void;
      state(): { elapsedMs: number; playing: boolean };
      clockText(): string | null;
      expectedClock(ms: number): string;
      stop(): void;
    };
  };
}
const win = () => window as unknown as ReplayPage;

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

const A = 'fantome:trace-a';
const B = 'fantome:trace-b';

/** Where each track's samples put its vehicle `s` seconds into the dive, in scene x/z (null: not started). */
function expected(key: string, s: number, cx: number, cz: number): [number, number] | null {
  if (key === A) {
    const t = Math.min(s, 300);
    // Held at the 150 s sample through the gap, then 40 m further on.
    if (t <= 150) return [cx - 100 + 0.5 * t, cz - 30];
    if (t < 210) return [cx - 100 + 75, cz - 30];
    return [cx - 100 + 0.5 * t + 40, cz - 30];
  }
  if (s < 120) return null;
  return [cx - 100 + 0.5 * (Math.min(s, 360) - 120), cz + 30];
}

describe('a dive replayed as ghosts in the scene', () => {
  it('puts each ghost at its track’s point after seeks, leaves the later track out before its start, and plays to the end', async () => {
    expect(bridgeElement).not.toBe('');
    page = await openPage('dive-replay', host.urls.main);
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.context().grantPermissions(['local-network-access']);
    await openFixturePage(page, new URL(host.urls.main).origin, fixture, (html) => html.replace(/<head>/i, `<head>${bridgeElement}`));
    await page.waitForFunction(() => (window as unknown as ReplayPage).sceneFixture?.live());
    await page.evaluate(() => {
      (globalThis as unknown as { win: () => ReplayPage }).win = () => window as unknown as ReplayPage;
    });
    await page.evaluate(() => win().sceneFixture.setSize(640, 400));
    await page.evaluate(() => win().sceneFixture.idleWait('timer'));

    await page.evaluate(() => win().sceneFixture.vehicles.addTerrain('bowl'));
    const [cx, cz] = await page.evaluate(() => win().sceneFixture.terrain.centre('bowl'));
    await page.evaluate(([x, z]) => win().sceneFixture.terrain.look([x, 60, z + 260], [x, -100, z]), [cx, cz]);
    await page.waitForFunction(() => win().sceneFixture.vehicles.memory().geometries > 0, undefined, { timeout: 30_000 });
    await page.evaluate(() => win().sceneFixture.vehicles.settleTerrain());
    await page.evaluate(([x, z]) => win().sceneFixture.replay.start(x, z, 'bowl'), [cx, cz]);
    const t0 = await page.evaluate(() => win().sceneFixture.replay.t0);

    const check = async (s: number) => {
      await page.evaluate((ms) => win().sceneFixture.replay.seek(ms), s * 1000);
      await page.evaluate(() => win().sceneFixture.nextFrames(3));
      for (const key of [A, B]) {
        const g = await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k), key);
        const at = expected(key, s, cx, cz);
        if (at === null) {
          expect([g.visible, g.screen], `${key} at ${s} s`).toEqual([false, null]);
          continue;
        }
        expect(g.visible, `${key} at ${s} s`).toBe(true);
        expect(g.position![0], `${key} x at ${s} s`).toBeCloseTo(at[0], 0);
        expect(g.position![2], `${key} z at ${s} s`).toBeCloseTo(at[1], 0);
        expect(g.screen?.nom).toBe(key === A ? 'Alpha · Dive 03' : 'Bravo · Dive 03');
      }
      await page.waitForFunction((text) => win().sceneFixture.replay.clockText() === text, await page.evaluate((ms) => win().sceneFixture.replay.expectedClock(ms), t0 + s * 1000));
    };
    await check(60);
    await check(180);

    // Played at 10× from 3:00 to the end, so both ghosts draw their dotted tracks; the end stops the clock.
    await page.evaluate(() => win().sceneFixture.replay.play(10));
    await page.waitForFunction(() => !win().sceneFixture.replay.state().playing, undefined, { timeout: 60_000 });
    expect(await page.evaluate(() => win().sceneFixture.replay.state().elapsedMs)).toBe(360_000);
    await check(360);
    for (const key of [A, B]) {
      const g = await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k), key);
      expect(g.track, key).toMatchObject({ visible: true });
      expect(g.track!.segments, key).toBeGreaterThan(3);
    }

    await page.evaluate(() => win().sceneFixture.nextFrames(2));
    mkdirSync(artifactsDir, { recursive: true });
    writeFileSync(path.join(artifactsDir, 'dive-replay-ghosts.png'), await page.screenshot({ scale: 'css' }));

    await page.evaluate(() => win().sceneFixture.replay.stop());
    await page.evaluate(() => win().sceneFixture.nextFrames(2));
    expect(await page.evaluate((k) => win().sceneFixture.vehicles.ghost(k).ids, A)).toEqual([]);
  }, 180_000);
});
