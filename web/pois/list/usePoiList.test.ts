import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { local, point } from '../testing';
import type { Poi } from '../store/poiRecord';
import { poiListPrefsKey } from './poiListPrefs';
import { POI_FILTER_HANDOFF_MS, usePoiList, type PoiListInputs } from './usePoiList';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

const at = (ms: number) => new Date(ms).toISOString();
const pois: Poi[] = [
  point('a', { recordedAt: at(local(2026, 3, 4, 10)), vehicleId: 'v1', tags: ['Anchor'] }),
  point('b', { recordedAt: at(local(2026, 3, 5, 10)), name: 'Chain' }),
  point('c', { recordedAt: at(local(2026, 3, 5, 11)), folderId: 'f' }),
];
const base: PoiListInputs = {
  projet: 'p1', pois, plongees: [], types: [], vehicles: [{ id: 'v1', name: 'Falcon' }],
  folders: [{ id: 'f', projectId: 'p1', family: 'pois', parentId: null, name: 'Wrecks', sortOrder: 1, createdAt: '', updatedAt: '' }],
  recherche: '', range: new Map([['poi:c', 'f']]),
};

function mount(onPoiFilter = vi.fn()) {
  const hook = renderHook((props: PoiListInputs) => usePoiList(props), { initialProps: { ...base, onPoiFilter } as PoiListInputs });
  return { hook, onPoiFilter };
}

describe('the site list’s points', () => {
  it('group the unfiled points by day, keep filed ones in the model, and retain every point without a filter', () => {
    localStorage.removeItem(poiListPrefsKey('p1'));
    const { hook } = mount();
    const list = hook.result.current;
    expect(list.groupes.map((g) => [g.titre, g.ids])).toEqual([['Day 2 · Thu 5 Mar', ['b']], ['Day 1 · Wed 4 Mar', ['a']]]);
    expect(list.arbre).toMatchObject({ groupBy: 'day', lentille: false, pastilles: false, hauteurOutils: 0, aide: null });
    expect(list.arbre!.tous.map((r) => r.id)).toEqual(['c', 'b', 'a']);
    expect([...list.arbre!.retenus]).toEqual(['c', 'b', 'a']);
    expect(list.tousRetenus).toEqual(['c', 'b', 'a']);
    expect(list.etiquettes).toEqual(['Anchor']);
    hook.rerender({ ...base, pois: [] });
    expect(hook.result.current.arbre).toBeNull();
  });

  it('hands the filter to 3D 120 ms after the last chip change, only when the set changes, and never before a filter', () => {
    vi.useFakeTimers();
    const { hook, onPoiFilter } = mount();
    act(() => vi.advanceTimersByTime(1000));
    expect(onPoiFilter).not.toHaveBeenCalled();

    act(() => hook.result.current.setPastilles({ typeIds: [], statuses: [], tags: [], vehicleIds: [''] }));
    act(() => vi.advanceTimersByTime(POI_FILTER_HANDOFF_MS - 20));
    act(() => hook.result.current.setPastilles({ typeIds: [], statuses: ['none'], tags: [], vehicleIds: [''] }));
    act(() => vi.advanceTimersByTime(POI_FILTER_HANDOFF_MS - 1));
    expect(onPoiFilter).not.toHaveBeenCalled();
    act(() => vi.advanceTimersByTime(1));
    expect(onPoiFilter.mock.calls.map(([set]) => [...set].sort())).toEqual([['b', 'c']]);
    expect(hook.result.current.arbre).toMatchObject({ lentille: true, pastilles: true, hauteurOutils: 62 });
    expect([...hook.result.current.arbre!.retenusPastilles].sort()).toEqual(['b', 'c']);

    // The same set again sends nothing; the search narrows it; clearing sends null once.
    hook.rerender({ ...base, onPoiFilter, pois: [...pois] });
    act(() => vi.advanceTimersByTime(500));
    hook.rerender({ ...base, onPoiFilter, recherche: 'chain' });
    act(() => vi.advanceTimersByTime(500));
    act(() => hook.result.current.setPastilles({ typeIds: [], statuses: [], tags: [], vehicleIds: [] }));
    hook.rerender({ ...base, onPoiFilter, recherche: '' });
    act(() => vi.advanceTimersByTime(500));
    expect(onPoiFilter.mock.calls.map(([set]) => (set ? [...set].sort() : null))).toEqual([['b', 'c'], ['b'], null]);
  });

  it('reads the prefs again and resets the chips when the project changes', () => {
    localStorage.setItem(poiListPrefsKey('p2'), JSON.stringify({ groupBy: 'none', sort: 'name' }));
    const { hook } = mount();
    act(() => hook.result.current.setVue({ groupBy: 'folder', sort: 'oldest' }));
    expect(hook.result.current.vue).toEqual({ groupBy: 'day', sort: 'oldest' });
    act(() => hook.result.current.setPastilles({ typeIds: [''], statuses: [], tags: [], vehicleIds: [] }));
    hook.rerender({ ...base, projet: 'p2' });
    expect(hook.result.current.vue).toEqual({ groupBy: 'none', sort: 'name' });
    expect(hook.result.current.pastilles.typeIds).toEqual([]);
    expect(hook.result.current.arbre!.groupBy).toBeNull();
  });
});
