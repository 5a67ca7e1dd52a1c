import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement, useEffect } from 'react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, dbSelectPois, type ProjectRow } from '../../data';
import { nodeHost } from '../../data/testing';
import { createPoi, createPoiType, type PoiRow } from '../../pois';
import type { ImportResult, TerrainRowAnswer } from '../../terrain';
import { ProjectViewer } from '../ProjectViewer';
import { datasetRow, loadedTerrain, recordingScene } from '../testScene';

// Points placed with a click, chosen on their markers and typed with a digit, in the project
// window over a recording scene, their rows in a real SQLite file.

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const fake = vi.hoisted(() => ({ scene: null as any, answers: [] as unknown[], failCreate: null as Error | null, failUpdate: null as Error | null }));

vi.mock('../../scene', () => ({
  ViewportCanvas: ({ onReady }: { onReady(scene: unknown): void }) => {
    useEffect(() => onReady(fake.scene), []);
    return null;
  },
  ViewStatsBar: () => null,
  clearKeyframeIconCache: () => {},
  vehicleDisplaySize: () => 8,
}));

vi.mock('../../terrain', async (original) => ({
  ...(await original<typeof import('../../terrain')>()),
  loadProjectTerrains: vi.fn(async () => fake.answers),
  GebcoContextPanel: () => null,
}));

vi.mock('../../pois', async (original) => {
  const real = await original<typeof import('../../pois')>();
  return {
    ...real,
    createPoi: vi.fn(async (fields: Parameters<typeof real.createPoi>[0]) => {
      if (fake.failCreate) throw fake.failCreate;
      return real.createPoi(fields);
    }),
    updatePois: vi.fn(async (...args: Parameters<typeof real.updatePois>) => {
      if (fake.failUpdate) throw fake.failUpdate;
      return real.updatePois(...args);
    }),
  };
});

let recorded: ReturnType<typeof recordingScene>;
const called = (name: string) => recorded.calls.filter((c) => c.name === name).map((c) => c.args);
const lastCall = (name: string) => called(name).at(-1);
const installed = <F>(name: string) => lastCall(name)![0] as F;

async function openProject(seed: (projectId: string) => Promise<unknown> = async () => undefined) {
  const project = (await createProject('Points', '')) as ProjectRow;
  const terrainId = `${project.id}-t`;
  await dbInsertDataset({
    id: terrainId, project_id: project.id, name: 'T', source_path: 't.xyz', format: 'xyz', delimiter: ',',
    has_header: 1, lon_column: 0, lat_column: 1, elevation_column: 2, point_count: 4, coordinate_system_kind: 'wgs84', utm_zone: null,
    utm_hemisphere: null, style: null, elevation_sign: 'positive', visible: 1,
  });
  await seed(project.id);
  fake.answers = [{ row: datasetRow(terrainId, { project_id: project.id }), result: loadedTerrain() }] satisfies TerrainRowAnswer<ImportResult>[];
  const onTerrainPret = vi.fn();
  render(createElement(ProjectViewer, { project, onGardeSortie: vi.fn(), onTerrainPret }));
  await waitFor(() => expect(onTerrainPret).toHaveBeenLastCalledWith(true));
  return { project, terrainId };
}

const key = (k: string, over: KeyboardEventInit = {}) => {
  const event = new KeyboardEvent('keydown', { key: k, cancelable: true, bubbles: true, ...over });
  act(() => void window.dispatchEvent(event));
  return event;
};
const rows = (projectId: string) => dbSelectPois<PoiRow>(projectId);
const nameField = () => screen.queryByRole('textbox', { name: 'Name' }) as HTMLInputElement | null;

beforeEach(() => {
  recorded = recordingScene({ sampleContextElevation: () => null });
  fake.scene = recorded.scene;
  fake.failCreate = null;
  fake.failUpdate = null;
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('points from the view', { timeout: 30_000 }, () => {
  it.each([
    ['a surrounding-seabed hit keeps its own elevation', { source: 'gebco', localX: 0, localZ: 0, hitElevation: -52.5 }, -52.5, -52.5],
    ['a hit on the grid takes the seabed sampled there', { source: 'primary', localX: 0, localZ: 0 }, -40, -40],
    ['a hit off the grid has no seabed', { source: 'primary', localX: 500, localZ: 500 }, 0, null],
  ])('P and a click: %s; the point is selected with its panel open and the tool back to select', async (_, hit, elevation, seabed) => {
    const { project, terrainId } = await openProject();
    key('p');
    expect(lastCall('setPoiToolMode')).toEqual(['add']);
    await act(async () => installed<(h: object) => void>('setOnTerrainClickForPoi')({ layerId: terrainId, lat: 43, lon: 5, ...hit }));
    await waitFor(() => expect(nameField()?.value).toBe('POI 001'));
    const [row] = await rows(project.id);
    expect(row).toMatchObject({ origin: 'manual', source_dataset_id: terrainId, latitude: 43, longitude: 5 });
    expect(row.elevation).toBeCloseTo(elevation, 3);
    if (seabed === null) expect(row.terrain_elevation).toBeNull();
    else expect(row.terrain_elevation).toBeCloseTo(seabed, 3);
    expect(lastCall('setSelectedPoi')).toEqual([row.id]);
    expect(lastCall('setPoiToolMode')).toEqual(['select']);
  });

  it('ignores a click on a layer the window does not hold, and keeps a failed point armed with a notice', async () => {
    const { project, terrainId } = await openProject();
    key('p');
    const click = (layerId: string) => installed<(h: object) => void>('setOnTerrainClickForPoi')({ source: 'primary', layerId, lat: 43, lon: 5, localX: 0, localZ: 0 });
    await act(async () => click('elsewhere'));
    fake.failCreate = new Error('database is locked');
    await act(async () => click(terrainId));
    expect(await screen.findByText("Couldn't place the point · database is locked")).toBeTruthy();
    expect(await rows(project.id)).toEqual([]);
    expect(lastCall('setPoiToolMode')).toEqual(['add']);
  });

  it("arms and disarms placing from the dock's pin, pressed while placing", async () => {
    await openProject();
    const pin = screen.getByRole('button', { name: 'Place a point of interest' });
    fireEvent.click(pin);
    expect([pin.getAttribute('aria-pressed'), lastCall('setPoiToolMode')]).toEqual(['true', ['add']]);
    fireEvent.click(pin);
    expect([pin.getAttribute('aria-pressed'), lastCall('setPoiToolMode')]).toEqual(['false', ['select']]);
  });

  it('keeps a placed point behind the Report panel, and opens it from its marker', async () => {
    const { project, terrainId } = await openProject();
    fireEvent.click(screen.getByRole('button', { name: 'Report' }));
    key('p');
    await act(async () => installed<(h: object) => void>('setOnTerrainClickForPoi')({ source: 'primary', layerId: terrainId, lat: 43, lon: 5, localX: 0, localZ: 0 }));
    await waitFor(async () => expect(await rows(project.id)).toHaveLength(1));
    const [row] = await rows(project.id);
    await waitFor(() => expect(lastCall('setSelectedPoi')).toEqual([row.id]));
    expect(nameField()).toBeNull();
    // Its marker, clicked, opens it over the fixed panel.
    act(() => installed<(id: string, k: object) => void>('setOnPoiMarkerClick')(row.id, { ctrl: false, shift: false }));
    await waitFor(() => expect(nameField()?.value).toBe('POI 001'));
  });

  it('opens a point on its marker, gathers a second with Ctrl, and a background click clears the selected point only', async () => {
    const ids: string[] = [];
    await openProject(async (projectId) => {
      for (const name of ['A', 'B']) ids.push((await createPoi({ projectId, latitude: 43, longitude: 5, elevation: -20, name, sourceDatasetId: `${projectId}-t` })).id);
    });
    await waitFor(() => expect(called('setPois').at(-1)?.[0]).toHaveLength(2));
    const markerClick = (id: string, ctrl: boolean) => act(() => installed<(id: string, k: object) => void>('setOnPoiMarkerClick')(id, { ctrl, shift: false }));

    markerClick(ids[0], false);
    await waitFor(() => expect(nameField()?.value).toBe('A'));
    markerClick(ids[1], true);
    await waitFor(() => expect(lastCall('setPoiChoice')?.[0]).toEqual(new Set(ids)));

    act(() => installed<() => void>('setOnPoiBackgroundClick')());
    await waitFor(() => expect(lastCall('setSelectedPoi')).toEqual([null]));
    expect(lastCall('setPoiChoice')?.[0]).toEqual(new Set(ids));
  });

  it('types the selected point with 1, renaming it to the type, and tells a failed change', async () => {
    let poiId = '';
    const { project } = await openProject(async (projectId) => {
      await createPoiType(projectId, { code: 'WRK', label: 'Wreck' });
      poiId = (await createPoi({ projectId, latitude: 43, longitude: 5, elevation: -20, sourceDatasetId: `${projectId}-t` })).id;
    });
    await waitFor(() => expect(called('setPois').at(-1)?.[0]).toHaveLength(1));
    act(() => installed<(id: string, k: object) => void>('setOnPoiMarkerClick')(poiId, { ctrl: false, shift: false }));
    await waitFor(() => expect(nameField()?.value).toBe('POI 001'));

    const five = key('5', { code: 'Digit5' });
    expect(five.defaultPrevented).toBe(false);
    expect(await screen.findByText('No type on key 5 · Point types… in the Site list menu')).toBeTruthy();

    const one = key('1', { code: 'Digit1' });
    expect(one.defaultPrevented).toBe(true);
    expect(await screen.findByText('WRK-001 · Wreck')).toBeTruthy();
    const [row] = await rows(project.id);
    expect(row.name).toBe('WRK-001');
    expect(row.type_id).not.toBeNull();

    fake.failUpdate = new Error('database is locked');
    key('0', { code: 'Digit0' });
    expect(await screen.findByText("Couldn't set the type · database is locked")).toBeTruthy();
    expect((await rows(project.id))[0].type_id).toBe(row.type_id);
  });
});
