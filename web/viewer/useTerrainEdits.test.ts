import { act, cleanup, renderHook } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultTerrainStyle } from '../terrain';
import { DEFAULT_LIGHTING } from './lighting';
import { layerFromRow, type TerrainLayer } from './terrainLayer';
import { datasetRow, loadedTerrain, recordingScene, testMesh } from './testScene';
import { useTerrainEdits } from './useTerrainEdits';

const writes = vi.hoisted(() => ({ log: [] as string[], visibility: (): Promise<void> => Promise.resolve() }));
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  dbUpdateDatasetStyle: vi.fn(async (id: string, json: string) => void writes.log.push(`style ${id} ${JSON.parse(json).opacity}`)),
  dbUpdateProjectLighting: vi.fn(async (_id: string, json: string) => void writes.log.push(`lighting ${JSON.parse(json).fixedAzimuth}`)),
  setDatasetVisible: vi.fn(() => writes.visibility()),
}));

beforeEach(() => {
  vi.useFakeTimers();
  writes.log = [];
  writes.visibility = () => Promise.resolve();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function edits() {
  const recorded = recordingScene();
  const layer = (id: string): TerrainLayer => layerFromRow(datasetRow(id), loadedTerrain(), defaultTerrainStyle(testMesh));
  const hook = renderHook(() => {
    const [terrains, setTerrains] = useState([layer('a'), layer('b')]);
    const [lighting] = useState(() => ({ current: { ...DEFAULT_LIGHTING } }));
    return { terrains, edits: useTerrainEdits({ projectId: 'p1', scene: recorded.scene, lighting, terrains, setTerrains }) };
  });
  return { ...recorded, hook, edit: () => hook.result.current.edits };
}

describe('editing the look of the open project', () => {
  it('writes each terrain once, 300 ms after its last change, and the lighting once, while the scene follows at once', async () => {
    const e = edits();
    act(() => {
      e.edit().changerStyle('a', { opacity: 0.4 });
      e.edit().changerStyle('a', { opacity: 0.6 });
      e.edit().changerStyle('b', { opacity: 0.2 });
      for (const azimuth of [300, 310, 320]) e.edit().changerEclairage({ fixedAzimuth: azimuth });
    });
    expect(e.calls.filter((c) => c.name === 'setLayerOpacity').map((c) => c.args)).toEqual([['a', 0.4], ['a', 0.6], ['b', 0.2]]);
    expect(e.calls.filter((c) => c.name === 'setFixedLightAngles').at(-1)!.args).toEqual([320, 38]);
    expect(e.hook.result.current.terrains.map((t) => t.style.opacity)).toEqual([0.6, 0.2]);
    await act(async () => vi.advanceTimersByTimeAsync(299));
    expect(writes.log).toEqual([]);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(writes.log.sort()).toEqual(['lighting 320', 'style a 0.6', 'style b 0.2']);
  });

  it.each([
    ['the leave guard asks', async (e: ReturnType<typeof edits>) => act(() => e.edit().savePending())],
    ['the viewer unmounts', async (e: ReturnType<typeof edits>) => {
      e.hook.unmount();
      await act(async () => vi.advanceTimersByTimeAsync(0));
    }],
  ])('flushes what waits when %s', async (_, flush) => {
    const e = edits();
    act(() => {
      e.edit().changerStyle('a', { opacity: 0.5 });
      e.edit().changerEclairage({ fixedAzimuth: 90 });
    });
    await flush(e);
    expect(writes.log.sort()).toEqual(['lighting 90', 'style a 0.5']);
  });

  it('keeps a visibility change on screen when its write fails, and says so in the log', async () => {
    const e = edits();
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    writes.visibility = () => Promise.reject(new Error('disk full'));
    act(() => e.edit().changeVisibility('b', false));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    expect(e.calls.filter((c) => c.name === 'setLayerVisible').map((c) => c.args)).toEqual([['b', false]]);
    expect(e.hook.result.current.terrains.map((t) => t.visible)).toEqual([true, false]);
    expect(error).toHaveBeenCalledWith("Couldn't save the terrain's visibility", new Error('disk full'));
    error.mockRestore();
  });
});
