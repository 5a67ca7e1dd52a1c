import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement, useEffect } from 'react';
import { afterAll, afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createProject, dbInsertDataset, type ProjectRow } from '../../data';
import { nodeHost } from '../../data/testing';
import type { VehicleState } from '../../fleet';
import type { ImportResult, TerrainRowAnswer } from '../../terrain';
import { ProjectViewer } from '../ProjectViewer';
import { datasetRow, loadedTerrain, recordingScene } from '../testScene';

// The mission watch in the project window, over a recording scene whose vehicle states the test sets.

// The Live ROV panel's video part listens for the video window; nothing answers here.
vi.mock('../../shell/bridge', async () => ({ ...(await import('../../data/testing')).bridgeOnNode(), listen: async () => () => undefined }));
afterAll(() => nodeHost.reset());

const fake = vi.hoisted(() => ({ scene: null as any, answers: [] as unknown[] }));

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
  return { ...real, loadProjectTerrains: vi.fn(async () => fake.answers), GebcoContextPanel: () => null };
});

const states = new Map<string, VehicleState>();

async function openProject() {
  const project = (await createProject('Watch', '')) as ProjectRow;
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
  return { view, viewport: view.container.querySelector<HTMLElement>('.viewport')! };
}

function palette(command: string) {
  act(() => void fireEvent.keyDown(window, { key: 'k', ctrlKey: true }));
  fireEvent.change(screen.getByRole('textbox', { name: 'Search commands' }), { target: { value: command } });
  fireEvent.keyDown(screen.getByRole('textbox', { name: 'Search commands' }), { key: 'Enter' });
}

beforeEach(() => {
  states.clear();
  fake.scene = recordingScene({ sampleContextElevation: () => null, lireEtatsEngins: () => new Map(states) }).scene;
});
afterEach(() => {
  cleanup();
  vi.clearAllMocks();
});

describe('the mission watch in the project window', { timeout: 30_000 }, () => {
  it('is shown while wanted and present, from the palette and the Live ROV switch', async () => {
    const { viewport } = await openProject();
    // Wanted from the start, but absent until the vehicle has a state in the scene.
    await act(async () => void (await new Promise((done) => setTimeout(done, 300))));
    expect(viewport.dataset.veille).toBe('non');
    states.set('default', { vehicleId: 'default', timestamp: Date.now(), lat: 43, lon: 5, depth: 8, hasDepth: true, headingDeg: 10, pitchDeg: null, rollDeg: null, speedKn: 1, source: 'PVLM' });
    await waitFor(() => expect(viewport.dataset.veille).toBe('oui'));
    expect(screen.getByRole('region', { name: 'Mission watch' }).textContent).toContain('8.0 m');

    palette('mission watch');
    await waitFor(() => expect(viewport.dataset.veille).toBe('non'));
    expect(screen.queryByRole('region', { name: 'Mission watch' })).toBeNull();
    palette('mission watch');
    await waitFor(() => expect(viewport.dataset.veille).toBe('oui'));

    palette('live rov');
    const toggle = await screen.findByRole('switch', { name: 'Mission watch' });
    expect(toggle.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(toggle);
    await waitFor(() => expect(viewport.dataset.veille).toBe('non'));
    expect(toggle.getAttribute('aria-checked')).toBe('false');
    fireEvent.click(toggle);
    await waitFor(() => expect(viewport.dataset.veille).toBe('oui'));

    fireEvent.click(screen.getByRole('button', { name: 'Hide the mission watch' }));
    await waitFor(() => expect(viewport.dataset.veille).toBe('non'));
    expect(toggle.getAttribute('aria-checked')).toBe('false');
  });
});
