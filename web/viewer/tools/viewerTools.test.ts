import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createElement, useEffect } from 'react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, dbSelectMeasurements, type ProjectRow } from '../../data';
import { nodeHost } from '../../data/testing';
import { listVehicles } from '../../fleet/stores';
import type { ImportResult, TerrainRowAnswer } from '../../terrain';
import { ProjectViewer } from '../ProjectViewer';
import { datasetRow, loadedTerrain, recordingScene } from '../testScene';

// The project window's tools over a recording scene, its measurements stored in a real SQLite file.

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());
afterAll(() => nodeHost.reset());

const fake = vi.hoisted(() => ({ scene: null as any, answers: [] as unknown[], failDelete: null as Error | null }));

vi.mock('../../scene', () => ({
  ViewportCanvas: ({ onReady }: { onReady(scene: unknown): void }) => {
    useEffect(() => onReady(fake.scene), []);
    return null;
  },
  ViewStatsBar: () => null,
  clearKeyframeIconCache: () => {},
  vehicleDisplaySize: () => 8,
}));

vi.mock('../../terrain', async (original) => {
  const real = await original<typeof import('../../terrain')>();
  return {
    ...real,
    loadProjectTerrains: vi.fn(async () => fake.answers),
    GebcoContextPanel: () => null,
    deleteMeasurementRecord: vi.fn(async (id: string) => {
      if (fake.failDelete) throw fake.failDelete;
      return real.deleteMeasurementRecord(id);
    }),
  };
});

let recorded: ReturnType<typeof recordingScene>;
const called = (name: string) => recorded.calls.filter((c) => c.name === name).map((c) => c.args);
const lastCall = (name: string) => called(name).at(-1);

async function openProject() {
  const project = (await createProject('Tools', '')) as ProjectRow;
  const terrainId = `${project.id}-t`;
  await dbInsertDataset({
    id: terrainId, project_id: project.id, name: 'T', source_path: 't.xyz', format: 'xyz', delimiter: ',',
    has_header: 1, lon_column: 0, lat_column: 1, elevation_column: 2, point_count: 4, coordinate_system_kind: 'wgs84', utm_zone: null,
    utm_hemisphere: null, style: null, elevation_sign: 'positive', visible: 1,
  });
  fake.answers = [{ row: datasetRow(terrainId, { project_id: project.id }), result: loadedTerrain() }] satisfies TerrainRowAnswer<ImportResult>[];
  const onTerrainPret = vi.fn();
  const view = render(createElement(ProjectViewer, { project, onGardeSortie: vi.fn(), onTerrainPret }));
  await waitFor(() => expect(onTerrainPret).toHaveBeenLastCalledWith(true));
  return { project, terrainId, view };
}

const key = (k: string, over: KeyboardEventInit = {}) => act(() => void fireEvent.keyDown(window, { key: k, ...over }));
const terrainClick = (terrainId: string, x: number, z: number) =>
  (lastCall('setOnTerrainClickForMeasurement')![0] as (hit: object) => void)({ layerId: terrainId, lat: 43, lon: 5 + x / 1e5, elevation: -20, localX: x, localZ: z });

async function measureDistance(terrainId: string, x = 0) {
  act(() => terrainClick(terrainId, x, 0));
  await act(async () => terrainClick(terrainId, x + 30, 40));
}

beforeEach(() => {
  recorded = recordingScene({ sampleContextElevation: () => null });
  fake.scene = recorded.scene;
  fake.failDelete = null;
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('the viewer tools', { timeout: 30_000 }, () => {
  it('arms measuring with M, stores two clicks as one row drawn selected, and asks before deleting it', async () => {
    const { project, terrainId } = await openProject();
    key('m');
    expect(screen.getByRole('button', { name: 'Measure' }).getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByText('Distance · Click where it starts on the terrain')).toBeTruthy();
    expect(screen.getByRole('region', { name: 'Measure' }).hidden).toBe(false);
    expect(lastCall('setMeasurementActive')).toEqual([true]);

    await measureDistance(terrainId);
    const rows = await dbSelectMeasurements<{ id: string; points: string }>(project.id);
    expect(rows).toHaveLength(1);
    expect(JSON.parse(rows[0].points)).toHaveLength(2);
    await waitFor(() => expect(lastCall('upsertMeasurement')).toMatchObject([{ id: rows[0].id, selected: true, labelText: '50 m' }, terrainId]));
    // The tool stays armed for the next one.
    expect(screen.getByText('Distance · Click where it starts on the terrain')).toBeTruthy();

    fireEvent.click(screen.getByRole('button', { name: 'Delete' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Delete "Distance 1"?')).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Delete measurement' }));
    await waitFor(() => expect(called('removeMeasurement').map(([id]) => id)).toContain(rows[0].id));
    expect(await dbSelectMeasurements(project.id)).toEqual([]);
  });

  it.each([
    [1, 'The measurement is deleted from the project.'],
    [3, 'All 3 measurements are deleted from the project.'],
  ])('clears %i measurements after asking', async (count, message) => {
    const { project, terrainId } = await openProject();
    key('m');
    for (let i = 0; i < count; i += 1) await measureDistance(terrainId, i * 100);
    await waitFor(async () => expect(await dbSelectMeasurements(project.id)).toHaveLength(count));
    fireEvent.click(screen.getByRole('button', { name: 'Clear all measurements' }));
    const dialog = screen.getByRole('dialog');
    expect(within(dialog).getByText('Clear all measurements?')).toBeTruthy();
    expect(within(dialog).getByText(`${message} This can't be undone.`)).toBeTruthy();
    fireEvent.click(within(dialog).getByRole('button', { name: 'Clear all' }));
    await waitFor(() => expect(screen.queryByRole('button', { name: 'Clear all measurements' })).toBeNull());
    expect(await dbSelectMeasurements(project.id)).toEqual([]);
  });

  it('keeps a measurement listed, with a notice, when the store refuses its deletion', async () => {
    const { project, terrainId } = await openProject();
    key('m');
    await measureDistance(terrainId);
    fake.failDelete = new Error('database is locked');
    fireEvent.click(await screen.findByRole('button', { name: 'Delete' }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: 'Delete measurement' }));
    expect(await screen.findByText("Couldn't delete the measurement · database is locked")).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Delete' })).toBeTruthy();
    expect(called('removeMeasurement').map(([id]) => id)).not.toContain((await dbSelectMeasurements<{ id: string }>(project.id))[0].id);
  });

  it('holds S for the height ruler until the window loses focus, and frames the selected measurement with F', async () => {
    const { project, terrainId } = await openProject();
    key('s');
    expect(lastCall('setHeightScaleActive')).toEqual([true]);
    act(() => void fireEvent.blur(window));
    expect(lastCall('setHeightScaleActive')).toEqual([false]);

    // Nothing open: the selected vehicle, the project's first once the list is read.
    const vehicleId = await waitFor(async () => (await listVehicles(project.id))[0].id);
    await waitFor(() => expect(lastCall('setVehicleVisible')).toEqual([vehicleId, true]));
    key('f');
    expect(lastCall('focusVehicle')).toEqual([vehicleId]);
    key('m');
    await measureDistance(terrainId);
    key('f');
    await waitFor(() => expect(lastCall('focusMeasurement')).toEqual([terrainId, [{ x: 0, z: 0 }, { x: 30, z: 40 }]]));
  });

  it('toggles the palette with Ctrl+K, runs "exag 10" with Enter, and leaves keys of empty members alone', async () => {
    await openProject();
    key('k', { ctrlKey: true });
    const input = screen.getByRole('textbox', { name: 'Search commands' });
    fireEvent.change(input, { target: { value: 'exag 10' } });
    const palette = screen.getByRole('dialog', { name: 'Commands' });
    expect(within(palette).getAllByRole('button').map((o) => o.textContent)).toEqual(['Vertical exaggeration 10×']);
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(screen.queryByRole('dialog', { name: 'Commands' })).toBeNull();
    expect(lastCall('setLayerExaggeration')?.[1]).toBe(10);

    key('k', { ctrlKey: true });
    expect(screen.getByRole('dialog', { name: 'Commands' })).toBeTruthy();
    key('k', { ctrlKey: true });
    expect(screen.queryByRole('dialog', { name: 'Commands' })).toBeNull();

    // No water column in this window yet: C is left to the page; the point member is filled, so P arms placing.
    const c = new KeyboardEvent('keydown', { key: 'c', cancelable: true });
    act(() => void window.dispatchEvent(c));
    expect(c.defaultPrevented).toBe(false);
    const p = new KeyboardEvent('keydown', { key: 'p', cancelable: true });
    act(() => void window.dispatchEvent(p));
    expect(p.defaultPrevented).toBe(true);
    expect(screen.getByText('Click the terrain to place a point')).toBeTruthy();
  });
});
