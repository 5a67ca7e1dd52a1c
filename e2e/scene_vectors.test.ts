import type { Page } from 'playwright-core';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { buildFixturePage, openFixturePage, removeFixturePage, type FixturePage } from './harness/fixturePages';
import { withHost } from './harness/withHost';

// The vector layers' drawing in the live scene, on real three.js, picked as a hover picks.

type Position = [number, number];
type Feature = { geometry: { type: string; coordinates: unknown }; properties: Record<string, unknown> };
interface Vectors {
  addTerrain(): void;
  set(id: string, type: 'point' | 'polyline' | 'polygon', features: Feature[], options?: { opacity?: number; visible?: boolean }): void;
  remove(id: string): void;
  visible(id: string, visible: boolean): void;
  opacity(id: string, opacity: number): void;
  exaggerate(factor: number): void;
  look(lon: number, lat: number, distance: number, elevationDeg: number): void;
  hoverAt(lon: number, lat: number, offsetPx?: number, exaggeration?: number): { layerId: string; featureIndex: number } | null;
  firstVertex(id: string, exaggeration: number): { y: number; seabed: number; terrainY: number };
  materials(id: string): { transparent: boolean; opacity: number; type: string }[];
  watchGeometries(id: string): number;
  disposedGeometries(): number;
  countPicks(): void;
  picks(): number;
  disposeDrawing(): void;
}
interface VectorPage {
  sceneFixture: { live(): unknown; nextFrames(count: number): Promise<void>; setSize(w: number, h: number): Promise<void>; vectors: Vectors };
}

const line = (coordinates: Position[]): Feature => ({ geometry: { type: 'LineString', coordinates }, properties: {} });
const ROADS = [line([[5.002, 42.996], [5.012, 42.996]]), line([[5.002, 42.992], [5.012, 42.992]])];
const TARGETS: Feature[] = [
  { geometry: { type: 'Point', coordinates: [5.004, 42.990] }, properties: {} },
  { geometry: { type: 'MultiPoint', coordinates: [[5.008, 42.990], [5.01, 42.990]] }, properties: {} },
];

const { host, openPage } = withHost();
let fixture: FixturePage;
let page: Page;

beforeAll(async () => {
  fixture = await buildFixturePage('/__scene/', 'scene/fixture/sceneFixture.html');
}, 180_000);
afterAll(() => removeFixturePage(fixture));

/** Runs `body` on the page's vector fixture; the argument crosses as JSON. */
function vectors<T, A = undefined>(body: (f: Vectors, arg: A) => T | Promise<T>, arg?: A): Promise<T> {
  return page.evaluate(
    async ({ source, arg }) => {
      const f = (window as unknown as VectorPage).sceneFixture.vectors;
      return (0, eval)(`(${source})`)(f, arg);
    },
    { source: body.toString(), arg },
  ) as Promise<T>;
}
const frames = (n = 2) => page.evaluate((count) => (window as unknown as VectorPage).sceneFixture.nextFrames(count), n);

async function openScene() {
  page = await openPage('scene-vectors', host.urls.main);
  await openFixturePage(page, new URL(host.urls.main).origin, fixture);
  await page.waitForFunction(() => (window as unknown as VectorPage).sceneFixture?.live());
  await page.evaluate(() => (window as unknown as VectorPage).sceneFixture.setSize(800, 600));
  await vectors((f) => f.addTerrain());
  await frames();
}

describe('the vector layers drawing', () => {
  it('picks the line or dot under the pointer by its feature, and nothing beside them', async () => {
    await openScene();
    await vectors((f, [roads, targets]) => {
      f.set('roads', 'polyline', roads);
      f.set('targets', 'point', targets);
      f.look(5.007, 42.992, 1500, 60);
    }, [ROADS, TARGETS]);
    await frames();
    const cases: [string, Position, number, { layerId: string; featureIndex: number } | null][] = [
      ['the first road', [5.006, 42.996], 0, { layerId: 'roads', featureIndex: 0 }],
      ['the second road', [5.006, 42.992], 0, { layerId: 'roads', featureIndex: 1 }],
      ['30 px beside the second road', [5.006, 42.992], 30, null],
      ['the single target', [5.004, 42.990], 0, { layerId: 'targets', featureIndex: 0 }],
      ['a dot of the multipoint', [5.01, 42.990], 0, { layerId: 'targets', featureIndex: 1 }],
      ['between the targets', [5.006, 42.990], 0, null],
    ];
    for (const [name, [lon, lat], offset, expected] of cases) {
      expect(await vectors((f, [lon, lat, offset]) => f.hoverAt(lon, lat, offset), [lon, lat, offset]), name).toEqual(expected);
    }
    if (process.env.VECTOR_SHOT) await page.screenshot({ path: process.env.VECTOR_SHOT });
    // A hidden layer is not picked.
    await vectors((f) => f.visible('roads', false));
    expect(await vectors((f) => f.hoverAt(5.006, 42.996))).toBeNull();
  });

  it('hovers a one-pixel line from 5 km', async () => {
    await openScene();
    await vectors((f, roads) => {
      f.set('roads', 'polyline', roads);
      f.look(5.007, 42.996, 5000, 30);
    }, ROADS.slice(0, 1));
    await frames();
    expect(await vectors((f) => f.hoverAt(5.006, 42.996, 4))).toEqual({ layerId: 'roads', featureIndex: 0 });
    expect(await vectors((f) => f.hoverAt(5.006, 42.996, 40))).toBeNull();
  });

  it('makes the materials transparent exactly below full opacity', async () => {
    await openScene();
    await vectors((f, [roads, targets]) => {
      f.set('roads', 'polyline', roads, { opacity: 0.5 });
      f.set('targets', 'point', targets);
    }, [ROADS, TARGETS]);
    const flags = () => vectors((f) => [f.materials('roads')[0], f.materials('targets')[0]]);
    expect(await flags()).toEqual([
      { transparent: true, opacity: 0.5, type: 'LineSegments' },
      { transparent: false, opacity: 1, type: 'Points' },
    ]);
    await vectors((f) => {
      f.opacity('roads', 1);
      f.opacity('targets', 0.5);
    });
    expect(await flags()).toEqual([
      { transparent: false, opacity: 1, type: 'LineSegments' },
      { transparent: true, opacity: 0.5, type: 'Points' },
    ]);
  });

  it('lifts a line with the exaggeration, half a metre before it', async () => {
    await openScene();
    await vectors((f, roads) => f.set('roads', 'polyline', roads), ROADS);
    const at1 = await vectors((f) => f.firstVertex('roads', 1));
    expect(at1.y).toBeCloseTo(at1.terrainY + 0.5, 3);
    await vectors((f) => f.exaggerate(4));
    const at4 = await vectors((f) => f.firstVertex('roads', 4));
    expect(at4.y).toBeCloseTo((at4.terrainY + 0.5) * 4, 2);
    expect(at4.y - at4.seabed).toBeCloseTo(2, 2);
    await vectors((f) => f.look(5.007, 42.994, 1500, 60));
    await frames();
    // Still picked where it is now drawn: at its first vertex, which lies on the lifted seabed.
    expect(await vectors((f) => f.hoverAt(5.002, 42.996, 0, 4))).toEqual({ layerId: 'roads', featureIndex: 0 });
  });

  it('frees its geometries on removal and on dispose, and after dispose the pointer no longer asks it', async () => {
    await openScene();
    await vectors((f, [roads, targets]) => {
      f.set('roads', 'polyline', roads);
      f.set('targets', 'point', targets);
      f.look(5.007, 42.992, 1500, 60);
    }, [ROADS, TARGETS]);
    await frames();
    expect(await vectors((f) => [f.watchGeometries('roads'), f.watchGeometries('targets')])).toEqual([1, 1]);
    await vectors((f) => f.remove('roads'));
    expect(await vectors((f) => f.disposedGeometries())).toBe(1);

    await vectors((f) => f.countPicks());
    expect(await vectors((f) => f.hoverAt(5.004, 42.990))).toEqual({ layerId: 'targets', featureIndex: 0 });
    expect(await vectors((f) => f.picks())).toBe(1);
    await vectors((f) => f.disposeDrawing());
    expect(await vectors((f) => f.disposedGeometries())).toBe(2);
    expect(await vectors((f) => f.hoverAt(5.004, 42.990))).toBeNull();
    expect(await vectors((f) => f.picks())).toBe(1);
  });
});
