import { act, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { HeightGrid, Measurement, MeasurementType, TerrainMesh } from '../../terrain';
import type { TerrainLayer } from '../terrainLayer';
import { recordingScene } from '../testScene';
import { useMeasuring } from './useMeasuring';

// The measure tool over a recording scene and a 3 × 3 grid: drafts, finishing, keys and the store.

const store = vi.hoisted(() => ({ save: vi.fn(async (_project: string, _m: unknown) => undefined) }));
vi.mock('../../terrain', async (original) => ({ ...(await original<typeof import('../../terrain')>()), saveMeasurement: store.save }));

const grid = (elevations: number[]): HeightGrid => ({
  width: 3, height: 3, elevations: Float32Array.from(elevations), geodeticElevations: Float32Array.from(elevations),
  originX: 0, originZ: 0, stepColX: 10, stepColZ: 0, stepRowX: 0, stepRowZ: -10,
});
const FLAT = grid([-50, -50, -50, -50, -50, -50, -50, -50, -50]);
// 1 m down per metre eastward: a 45° slope
const TILTED = grid([0, -10, -20, 0, -10, -20, 0, -10, -20]);
const layer = (id: string, heightGrid: HeightGrid) =>
  ({ id, origin: { lat: 43, lon: 5, elevation: 0 }, mesh: { heightGrid, resolutionMeters: 10 } as unknown as TerrainMesh }) as TerrainLayer;

const click = (x: number, z: number, layerId = 'T') => ({ layerId, lat: 43 + z / 1e5, lon: 5 + x / 1e5, elevation: -50, localX: x, localZ: z });

function setup(tool: MeasurementType, terrains = [layer('T', FLAT)]) {
  const rec = recordingScene({ sampleContextElevation: () => null });
  const measured: Measurement[] = [];
  const afficher = vi.fn();
  const disarm = vi.fn();
  const hook = renderHook((props: { tool: MeasurementType | null; terrains: TerrainLayer[] }) =>
    useMeasuring({ scene: rec.scene, projectId: 'p1', tool: props.tool, terrains: props.terrains, onMeasured: (m) => measured.push(m), afficher, disarm }),
    { initialProps: { tool: tool as MeasurementType | null, terrains } },
  );
  const handler = () => rec.calls.filter((c) => c.name === 'setOnTerrainClickForMeasurement').at(-1)?.args[0] as (hit: ReturnType<typeof click>) => void;
  const draws = () => rec.calls.filter((c) => (c.name === 'upsertMeasurement' || c.name === 'removeMeasurement') && JSON.stringify(c.args).includes('draft-measurement'));
  const lastDraw = () => draws().at(-1);
  return { rec, measured, afficher, disarm, hook, handler, lastDraw, draws };
}

afterEach(() => {
  store.save.mockReset();
  store.save.mockImplementation(async () => undefined);
});

describe('measuring on the terrain', () => {
  it('finishes a distance on the second click, stores it and keeps the tool', async () => {
    const t = setup('distance');
    act(() => t.handler()(click(0, 0)));
    expect(t.lastDraw()).toMatchObject({ name: 'upsertMeasurement', args: [{ id: 'draft-measurement', closed: false, selected: false }, 'T'] });
    expect(t.hook.result.current.draftPoints).toBe(1);
    await act(async () => t.handler()(click(30, 40)));
    expect(t.measured).toHaveLength(1);
    expect(t.measured[0]).toMatchObject({ type: 'distance', layerId: 'T', visible: true, result: { horizontalMeters: 50 } });
    expect(t.measured[0].id).toMatch(/^[0-9a-f-]{36}$/);
    expect(store.save).toHaveBeenCalledWith('p1', t.measured[0]);
    expect(t.lastDraw()).toMatchObject({ name: 'removeMeasurement' });
    expect(t.hook.result.current.draftPoints).toBe(0);
    expect(t.disarm).not.toHaveBeenCalled();
  });

  it('Escape with two path points clears the draft and keeps the tool; a second Escape disarms', () => {
    const t = setup('path');
    act(() => t.handler()(click(0, 0)));
    act(() => t.handler()(click(10, 0)));
    expect(t.lastDraw()?.args[0]).toMatchObject({ points: [{ localX: 0 }, { localX: 10 }] });
    act(() => t.hook.result.current.escape());
    expect(t.hook.result.current.draftPoints).toBe(0);
    expect(t.lastDraw()).toMatchObject({ name: 'removeMeasurement' });
    expect(t.disarm).not.toHaveBeenCalled();
    act(() => t.hook.result.current.escape());
    expect(t.disarm).toHaveBeenCalledOnce();
  });

  it('Enter with one area point does nothing; Backspace removes it and the draft goes', async () => {
    const t = setup('area');
    act(() => t.handler()(click(0, 0)));
    expect(t.lastDraw()?.args[0]).toMatchObject({ closed: true });
    await act(async () => t.hook.result.current.finish());
    expect(t.measured).toEqual([]);
    expect(t.hook.result.current.draftPoints).toBe(1);
    act(() => t.hook.result.current.backspace());
    expect(t.hook.result.current.draftPoints).toBe(0);
    expect(t.lastDraw()).toMatchObject({ name: 'removeMeasurement' });
  });

  it('closes an area of three points with its surface, and a path by the double click', async () => {
    const area = setup('area');
    for (const [x, z] of [[0, 0], [20, 0], [20, -20]]) act(() => area.handler()(click(x, z)));
    await act(async () => area.hook.result.current.finish());
    expect(area.measured[0]).toMatchObject({ type: 'area', result: { areaSquareMeters: expect.closeTo(200, 0) } });
    expect(area.measured[0].type === 'area' && area.measured[0].result.terrainSurfaceAreaSquareMeters).toBeGreaterThan(0);

    const path = setup('path');
    act(() => path.handler()(click(0, 0)));
    act(() => path.handler()(click(10, 0)));
    const finish = path.rec.calls.filter((c) => c.name === 'setOnMeasurementFinish').at(-1)?.args[0] as () => void;
    await act(async () => finish());
    expect(path.measured[0]).toMatchObject({ type: 'path', points: [{ localX: 0 }, { localX: 10 }] });
  });

  it.each([
    ['a flat grid', FLAT, 0],
    ['a tilted grid', TILTED, 45],
  ])('measures the local slope on %s in one click', async (_name, heightGrid, degrees) => {
    const t = setup('localSlope', [layer('T', heightGrid)]);
    await act(async () => t.handler()(click(10, -10)));
    const m = t.measured[0];
    expect(m).toMatchObject({ type: 'localSlope', points: [{ localX: 10 }] });
    expect(m.type === 'localSlope' && m.result.slopeDegrees).toBeCloseTo(degrees, 5);
  });

  it('drops a profile and its draft when the draft terrain went meanwhile', async () => {
    const t = setup('profile');
    act(() => t.handler()(click(0, 0)));
    t.hook.rerender({ tool: 'profile', terrains: [] });
    await act(async () => t.handler()(click(20, 0)));
    expect(t.measured).toEqual([]);
    expect(store.save).not.toHaveBeenCalled();
    expect(t.hook.result.current.draftPoints).toBe(0);
    expect(t.lastDraw()).toMatchObject({ name: 'removeMeasurement' });
  });

  it('ignores clicks and keys while storing; a failing store keeps the draft and says why', async () => {
    let fail: (error: Error) => void = () => undefined;
    store.save.mockImplementation(() => new Promise((_resolve, reject) => (fail = reject)));
    const t = setup('slope');
    act(() => t.handler()(click(0, 0)));
    act(() => t.handler()(click(10, 0)));
    act(() => t.handler()(click(99, 0)));
    act(() => t.hook.result.current.escape());
    expect(store.save).toHaveBeenCalledOnce();
    expect(t.hook.result.current.draftPoints).toBe(1);
    await act(async () => fail(new Error('disk full')));
    expect(t.afficher).toHaveBeenCalledWith("Couldn't save the measurement · disk full");
    expect(t.measured).toEqual([]);
    expect(t.hook.result.current.draftPoints).toBe(1);
    expect(t.lastDraw()?.args[0]).toMatchObject({ points: [{ localX: 0 }] });
  });

  it('drops the draft on every disarming or change of tool', () => {
    const t = setup('path');
    act(() => t.handler()(click(0, 0)));
    t.hook.rerender({ tool: null, terrains: [layer('T', FLAT)] });
    expect(t.hook.result.current.draftPoints).toBe(0);
    expect(t.lastDraw()).toMatchObject({ name: 'removeMeasurement' });
    expect(t.rec.calls.filter((c) => c.name === 'setOnTerrainClickForMeasurement').at(-1)?.args[0]).toBeNull();
  });
});
