import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../data';
import { globeFootprints, globeMarkers, hoverPositionText } from './globeWiring';
import type { GlobeFootprint, GlobeMarker, GlobePosition, HomeGlobe, Occlusion, ScreenPoint } from './homeGlobe';
import { projectAt, projectRow } from './testProjects';
import { useGlobeWiring, type GlobeWiring } from './useGlobeWiring';

afterEach(cleanup);

// Records what the screen pushes and lets a test play the globe's side.
class RecordingGlobe implements Partial<HomeGlobe> {
  markers: GlobeMarker[][] = [];
  footprints: GlobeFootprint[][] = [];
  selected: (string | null)[] = [];
  occlusions: Occlusion[] = [];
  screen: ScreenPoint | null = { x: 700, y: 500, visible: true };
  select?: (id: string | null) => void;
  open?: (id: string) => void;
  hover?: (p: GlobePosition | null) => void;
  private renders = new Set<() => void>();
  onSelect = (h: (id: string | null) => void) => void (this.select = h);
  onOpen = (h: (id: string) => void) => void (this.open = h);
  onHover = (h: (p: GlobePosition | null) => void) => void (this.hover = h);
  setMarkers = (m: readonly GlobeMarker[]) => void this.markers.push([...m]);
  setFootprints = (f: readonly GlobeFootprint[]) => void this.footprints.push([...f]);
  setSelected = (id: string | null) => void this.selected.push(id);
  setOcclusion = (o: Occlusion) => void this.occlusions.push(o);
  projeter = () => this.screen;
  surRendu = (callback: () => void) => {
    this.renders.add(callback);
    callback();
    return () => this.renders.delete(callback);
  };
  rendered() {
    for (const callback of this.renders) callback();
  }
}

const reef = projectAt('reef', 43, 5, 0.1, { name: 'Reef' });
const wreck = projectAt('wreck', -12.5, 45.6, 0.2, { name: 'Wreck' });
const bare = projectRow({ id: 'bare', name: 'Bare' });
const occlusion: Occlusion = { gauche: 432, droite: 0, haut: 0, bas: 0 };

function wire(globe: RecordingGlobe, props: Partial<GlobeWiring> = {}) {
  const base: GlobeWiring = {
    globe: globe as unknown as HomeGlobe,
    projects: [reef, wreck, bare],
    selectedId: null,
    occlusion,
    frame: () => ({ width: 1200, height: 800 }),
    isBusy: () => false,
    onSelect: vi.fn(),
    onOpen: vi.fn(),
    onHover: vi.fn(),
    ...props,
  };
  const hook = renderHook((p: GlobeWiring) => useGlobeWiring(p), { initialProps: base });
  return { ...hook, base };
}

describe('markers and footprints', () => {
  it('pins projects with a centre and outlines those with valid bounds', () => {
    const dateline = projectAt('dateline', -17, 175, 1, { name: 'Dateline', bbox_max_lon: -175 });
    const flat = projectAt('flat', 10, 10, 1, { bbox_max_lat: 10 });
    const wild = projectRow({ id: 'wild', center_lat: 95, center_lon: 0, bbox_min_lat: 0, bbox_max_lat: 1, bbox_min_lon: 0, bbox_max_lon: 181 });
    const projects: ProjectRow[] = [reef, bare, dateline, flat, wild];
    expect(globeMarkers(projects).map((m) => m.id)).toEqual(['reef', 'dateline', 'flat']);
    expect(globeMarkers([reef])).toEqual([{ id: 'reef', lon: 5.05, lat: 43.05, label: 'Reef' }]);
    expect(globeFootprints(projects)).toEqual([
      { id: 'reef', bounds: { lonMin: 5, lonMax: 5.1, latMin: 43, latMax: 43.1 } },
      { id: 'dateline', bounds: { lonMin: 175, lonMax: -175, latMin: -17, latMax: -16 } },
    ]);
  });
});

describe('hover text', () => {
  it.each([
    [{ lat: -12.34561, lon: 45.67891 }, '12.3456°S, 45.6789°E'],
    [{ lat: 59.9, lon: -5.1 }, '59.9000°N, 5.1000°W'],
    [{ lat: 0, lon: 180 }, '0.0000°N, 180.0000°E'],
  ])('%j', (position, text) => {
    expect(hoverPositionText(position)).toBe(text);
  });
});

describe('the screen wired to its globe', () => {
  it('pushes markers, footprints, selection and occlusion, and again when they change', () => {
    const globe = new RecordingGlobe();
    const { rerender, base } = wire(globe);
    expect(globe.markers.map((m) => m.map((x) => x.id))).toEqual([['reef', 'wreck']]);
    expect(globe.footprints.map((f) => f.map((x) => x.id))).toEqual([['reef', 'wreck']]);
    expect(globe.selected).toEqual([null]);
    rerender({ ...base, projects: [wreck], selectedId: 'wreck', occlusion: { ...occlusion, droite: 300 } });
    expect(globe.markers.at(-1)!.map((x) => x.id)).toEqual(['wreck']);
    expect(globe.selected).toEqual([null, 'wreck']);
    expect(globe.occlusions).toEqual([occlusion, { ...occlusion, droite: 300 }]);
  });

  it('hands picks to the screen and refuses to open a busy project', () => {
    const globe = new RecordingGlobe();
    const busy = new Set(['wreck']);
    const { base } = wire(globe, { isBusy: (id) => busy.has(id) });
    globe.select!('reef');
    globe.select!(null);
    globe.open!('wreck');
    globe.open!('gone');
    globe.open!('reef');
    globe.hover!({ lon: 1, lat: 2 });
    expect(vi.mocked(base.onSelect).mock.calls).toEqual([['reef'], [null]]);
    expect(vi.mocked(base.onOpen).mock.calls).toEqual([[reef]]);
    expect(vi.mocked(base.onHover).mock.calls).toEqual([[{ lon: 1, lat: 2 }]]);
  });

  it('places the info card after every render and hides it behind the globe or without a selection', () => {
    const globe = new RecordingGlobe();
    const { result, rerender, base } = wire(globe, { selectedId: 'reef' });
    expect(result.current).toMatchObject({ cote: 'droite', left: 718 });
    globe.screen = { x: 1100, y: 500, visible: true };
    act(() => globe.rendered());
    expect(result.current).toMatchObject({ cote: 'gauche', left: 1100 - 18 - 260 });
    globe.screen = { x: 1100, y: 500, visible: false };
    act(() => globe.rendered());
    expect(result.current).toBeNull();
    globe.screen = { x: 700, y: 500, visible: true };
    rerender({ ...base, selectedId: 'bare' });
    expect(result.current).toBeNull();
    rerender({ ...base, selectedId: null });
    act(() => globe.rendered());
    expect(result.current).toBeNull();
  });
});
