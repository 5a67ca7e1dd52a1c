import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import { createPoi, listPois, type Poi } from '../../pois';
import type { TerrainRecordHost } from '../dialogs/terrainDeletion';
import { useEcrituresEnAttente } from '../dialogs/useEcrituresEnAttente';
import { recordingScene } from '../testScene';
import type { PoiMarkerEntry } from './markerFeed';
import { usePoints } from './usePoints';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

// Failing stand-ins a test switches on; otherwise the real store runs.
const stand = vi.hoisted(() => ({
  saves: [] as { name: string; comment: string }[],
  save: null as null | (() => Promise<never>),
  deleteOne: null as null | (() => Promise<never>),
  deleteMany: null as null | (() => Promise<never>),
}));
vi.mock('../../pois', async (original) => {
  const real = await original<typeof import('../../pois')>();
  return {
    ...real,
    savePoi: (poi: Poi) => {
      stand.saves.push({ name: poi.name, comment: poi.comment });
      return stand.save ? stand.save() : real.savePoi(poi);
    },
    deletePoi: (projectId: string, id: string) => (stand.deleteOne ? stand.deleteOne() : real.deletePoi(projectId, id)),
    deletePois: (projectId: string, ids: string[]) => (stand.deleteMany ? stand.deleteMany() : real.deletePois(projectId, ids)),
  };
});

afterAll(() => nodeHost.reset());
beforeEach(() => {
  stand.saves = [];
  stand.save = null;
  stand.deleteOne = null;
  stand.deleteMany = null;
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

async function project(count: number, unplaced = 0) {
  const { id: projectId } = await createProject(`Points ${newId()}`, '');
  const terrainId = newId();
  await dbInsertDataset({
    id: terrainId, project_id: projectId, name: 'reef.xyz', source_path: 'x', format: 'xyz', delimiter: 'comma', has_header: 0,
    lon_column: 0, lat_column: 1, elevation_column: 2, coordinate_system_kind: 'wgs84', point_count: 4, elevation_sign: 'elevation', visible: 1,
  });
  for (let i = 0; i < count + unplaced; i++) {
    await createPoi({ projectId, latitude: 43 + i / 1000, longitude: 5, elevation: -40, sourceDatasetId: i < count ? terrainId : null });
  }
  return { projectId, terrainId };
}

async function mount(projectId: string) {
  const recorded = recordingScene();
  const notices: string[] = [];
  let host: TerrainRecordHost | null = null;
  const hook = renderHook(
    ({ shown }: { shown: boolean }) => {
      const [pois, setPois] = useState<Poi[]>([]);
      const [selected, setSelected] = useState<string | null>(null);
      const ecritures = useEcrituresEnAttente();
      const api = usePoints({
        projectId, scene: recorded.scene, terrainsShown: shown, familyShown: true, pois, setPois,
        selectedPoiId: selected, selectPoi: setSelected, annoncer: (texte) => notices.push(texte),
        inscrireEcritures: ecritures.inscrire,
        inscrireHote: (h) => {
          host = h;
          return () => undefined;
        },
      });
      return { api, pois, selected, savePending: ecritures.savePending };
    },
    { initialProps: { shown: false } },
  );
  await waitFor(() => expect(hook.result.current.pois.length).toBeGreaterThan(0));
  const feeds = () => recorded.calls.filter((c) => c.name === 'setPois').map((c) => c.args[0] as PoiMarkerEntry[]);
  return { hook, recorded, notices, feeds, host: () => host!, api: () => hook.result.current.api, list: () => hook.result.current.pois };
}

const edited = (poi: Poi, change: Partial<Poi>): Poi => ({ ...poi, ...change });

describe('the window’s points', () => {
  it('pushes only placed points, once the terrains are shown, and one new entry per edit', async () => {
    const { projectId, terrainId } = await project(3, 1);
    const v = await mount(projectId);
    expect(v.feeds()).toEqual([]);
    v.hook.rerender({ shown: true });
    const [first] = v.feeds();
    expect(first.map((e) => e.layerId)).toEqual([terrainId, terrainId, terrainId]);
    expect(first[0].poi).toMatchObject({ id: v.list()[0].id, color: '#3b82f6', review: false, dismissed: false });
    expect(v.recorded.names()).toEqual(expect.arrayContaining(['setSelectedPoi', 'setPoiLayerVisible', 'setPoiClustering']));

    act(() => v.api().edit(edited(v.list()[1], { name: 'Anchor', status: 'review' })));
    const after = v.feeds().at(-1)!;
    expect(after.map((e, i) => e === first[i])).toEqual([true, false, true]);
    expect(after[1].poi).toMatchObject({ name: 'Anchor', review: true });
  });

  it('writes once 400 ms after a burst, taking the list’s version when the timer fires', async () => {
    const { projectId } = await project(2);
    const v = await mount(projectId);
    vi.useFakeTimers();
    const id = v.list()[0].id;
    act(() => v.api().edit(edited(v.list()[0], { comment: 'c' })));
    await act(() => vi.advanceTimersByTimeAsync(300));
    act(() => v.api().edit(edited(v.list()[0], { comment: 'co' })));
    // A bulk change inside the 400 ms (a rename after a type change) must survive the write.
    act(() => v.api().setPois((list) => list.map((p) => (p.id === id ? { ...p, name: 'DEB-001' } : p))));
    await act(() => vi.advanceTimersByTimeAsync(399));
    expect(stand.saves).toEqual([]);
    await act(() => vi.advanceTimersByTimeAsync(1));
    expect(stand.saves).toEqual([{ name: 'DEB-001', comment: 'co' }]);
    vi.useRealTimers();
    expect((await listPois(projectId))[0]).toMatchObject({ name: 'DEB-001', comment: 'co' });
  });

  it.each([
    ['the writes registry', (v: Awaited<ReturnType<typeof mount>>) => v.hook.result.current.savePending()],
    ['"pagehide"', async () => void window.dispatchEvent(new Event('pagehide'))],
  ])('%s writes a pending edit at once, and a delete forgets it', async (_, flush) => {
    const { projectId } = await project(2);
    const v = await mount(projectId);
    const [a, b] = v.list();
    act(() => v.api().edit(edited(a, { comment: 'kept' })));
    act(() => v.api().edit(edited(b, { comment: 'gone' })));
    await act(() => v.api().deleteOne(b.id));
    await act(() => flush(v));
    await waitFor(() => expect(stand.saves).toEqual([{ name: a.name, comment: 'kept' }]));
  });

  it('announces one failure per streak, and keeps writing the next edits', async () => {
    const { projectId } = await project(1);
    const v = await mount(projectId);
    const write = async (comment: string) => {
      act(() => v.api().edit(edited(v.list()[0], { comment })));
      await act(() => v.hook.result.current.savePending());
    };
    stand.save = () => Promise.reject(new Error('disk I/O error'));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await write('one');
    await write('two');
    expect(v.notices).toEqual(["Couldn't save the point · disk I/O error"]);
    expect(v.list()[0].comment).toBe('two');
    stand.save = null;
    await write('three');
    stand.save = () => Promise.reject(new Error('database is locked'));
    await write('four');
    expect(v.notices).toEqual(["Couldn't save the point · disk I/O error", "Couldn't save the point · database is locked"]);
    expect(stand.saves.map((s) => s.comment)).toEqual(['one', 'two', 'three', 'four']);
    expect((await listPois(projectId))[0].comment).toBe('three');
  });
});

describe('deleting the window’s points', () => {
  it('deletes one id as a single delete, and several at once off the screen', async () => {
    const { projectId } = await project(4);
    const v = await mount(projectId);
    v.hook.rerender({ shown: true });
    const [a, b, c, d] = v.list().map((p) => p.id);
    await act(() => v.api().supprimerPois([a]));
    expect(v.recorded.calls.filter((x) => x.name === 'removePoiMarker').map((x) => x.args[0])).toEqual([a]);
    let pending!: Promise<boolean>;
    act(() => {
      pending = v.api().supprimerPois([b, c, b]);
    });
    expect(v.list().map((p) => p.id)).toEqual([d]);
    await act(() => pending);
    expect((await listPois(projectId)).map((p) => p.id)).toEqual([d]);
    expect(v.feeds().at(-1)!.map((e) => e.poi.id)).toEqual([d]);
  });

  it.each([
    ['several', (ids: string[]) => ids.slice(0, 2), () => (stand.deleteMany = () => Promise.reject(new Error('database is locked')))],
    ['one', (ids: string[]) => ids.slice(0, 1), () => (stand.deleteOne = () => Promise.reject(new Error('database is locked')))],
  ])('reads the list again after a failed delete of %s', async (_, pick, fail) => {
    const { projectId } = await project(3);
    const v = await mount(projectId);
    const ids = v.list().map((p) => p.id);
    fail();
    await act(() => v.api().supprimerPois(pick(ids)));
    expect(v.notices).toEqual(["Couldn't delete · database is locked"]);
    expect(v.list().map((p) => p.id)).toEqual(ids);
  });

  it('unplaces the points of a deleted terrain, and their markers leave with the feed', async () => {
    const { projectId, terrainId } = await project(2, 1);
    const v = await mount(projectId);
    v.hook.rerender({ shown: true });
    expect(v.feeds().at(-1)).toHaveLength(2);
    await act(async () => v.host().surTerrainSupprime(terrainId));
    expect(v.list().map((p) => p.sourceDatasetId)).toEqual([null, null, null]);
    expect(v.feeds().at(-1)).toEqual([]);
  });

  it('clears the selected point when it is deleted', async () => {
    const { projectId } = await project(2);
    const v = await mount(projectId);
    act(() => v.api().append({ ...v.list()[0], id: newId(), name: 'held' }, true));
    expect(v.hook.result.current.selected).toBe(v.list()[2].id);
    await act(() => v.api().deleteOne(v.list()[2].id));
    expect(v.hook.result.current.selected).toBeNull();
  });
});

describe('names held for drops', () => {
  it('never repeats a name while a drop is saving, and lets go once listed', async () => {
    const { projectId } = await project(2);
    const v = await mount(projectId);
    const first = v.api().nextDropName();
    act(() => v.api().holdName(first));
    const second = v.api().nextDropName();
    expect([first, second]).toEqual(['POI 003', 'POI 004']);
    act(() => v.api().holdName(second));
    act(() => v.api().releaseName(second));
    act(() => v.api().append({ ...v.list()[0], id: newId(), name: first }));
    expect([...v.api().heldNames]).toEqual([]);
    expect(v.api().nextDropName()).toBe('POI 004');
  });

  it('stores the clustering switch and tells the scene', async () => {
    const { projectId } = await project(1);
    localStorage.setItem('velmora.poi.regroupement3d', '0');
    const v = await mount(projectId);
    expect(v.api().clustering).toBe(false);
    act(() => v.api().setClustering(true));
    expect(localStorage.getItem('velmora.poi.regroupement3d')).toBe('1');
    expect(v.recorded.calls.filter((c) => c.name === 'setPoiClustering').map((c) => c.args[0])).toEqual([false, true]);
    localStorage.removeItem('velmora.poi.regroupement3d');
  });
});
