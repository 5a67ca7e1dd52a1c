import { act, cleanup, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { createElement, useEffect } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../data';
import { leaveForNextScreen, setTheme } from '../shell';
import { measurementValueText, type ImportResult, type Measurement, type TerrainRowAnswer } from '../terrain';
import { ProjectViewer, type ProjectViewerProps } from './ProjectViewer';
import { datasetRow, loadedTerrain, recordingScene } from './testScene';

// The viewer over a recording scene and stand-in services: what it draws, says and stores.

const fake = vi.hoisted(() => ({
  scene: null as any,
  answers: [] as unknown[],
  loadError: null as Error | null,
  measurements: [] as unknown[],
  contextProps: [] as Record<string, unknown>[],
  wizard: null as null | Record<string, any>,
}));

vi.mock('../scene', () => ({
  ViewportCanvas: ({ onReady }: { onReady(scene: unknown): void }) => {
    useEffect(() => onReady(fake.scene), []);
    return null;
  },
  ViewStatsBar: () => null,
  clearKeyframeIconCache: () => {},
  vehicleDisplaySize: () => 8,
}));

vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  saveProjectThumbnail: vi.fn(async () => undefined),
  dbSelectDatasets: vi.fn(async () => []),
  deleteDataset: vi.fn(async () => undefined),
  countDatasetMeasurements: vi.fn(async () => 2),
  dbSelectPois: vi.fn(async () => [{ source_dataset_id: 'bad' }]),
  dbSelectModelInstances: vi.fn(async () => []),
  dbUpdateDatasetStyle: vi.fn(async () => undefined),
  dbSelectSiteFolders: vi.fn(async () => []),
  dbSelectPoiTypes: vi.fn(async () => []),
  dbSelectSiteFolderItems: vi.fn(async () => []),
  dbSelectProject: vi.fn(async () => null),
}));

// The window's vehicles have tests of their own; here the project has none to set up.
vi.mock('../fleet/stores', async (original) => ({
  ...(await original<typeof import('../fleet/stores')>()),
  ensureBootstrapVehicle: vi.fn(async () => []),
}));

vi.mock('../terrain', async (original) => ({
  ...(await original<typeof import('../terrain')>()),
  loadProjectTerrains: vi.fn(async () => {
    if (fake.loadError) throw fake.loadError;
    return fake.answers;
  }),
  importDataset: vi.fn(),
  listMeasurements: vi.fn(async () => fake.measurements),
  GebcoContextPanel: (props: Record<string, unknown>) => {
    fake.contextProps.push(props);
    return null;
  },
  TerrainImportWizard: (props: Record<string, unknown>) => {
    fake.wizard = props;
    return createElement('div', { role: 'dialog', 'aria-label': 'Import a terrain' });
  },
}));

const data = await import('../data');
const terrain = await import('../terrain');

const project: ProjectRow = {
  id: 'p1', name: 'Lac Bleu', description: '', created_at: '', updated_at: '', center_lat: null, center_lon: null,
  bbox_min_lat: null, bbox_max_lat: null, bbox_min_lon: null, bbox_max_lon: null, thumbnail_path: null, lighting: null,
  frame_origin_lon: null, frame_origin_lat: null,
};

const measurement = (id: string, layerId: string, visible = true) =>
  ({ id, type: 'distance', layerId, visible, createdAt: '', points: [{ lat: 0, lon: 0, elevation: -20, localX: 1, localZ: 2 }],
    result: { horizontalMeters: 12.5, distance3dMeters: 12.5, depthDifferenceMeters: 0, deeperPoint: null, bearingDegrees: 0 } }) as Measurement;

let recorded: ReturnType<typeof recordingScene>;
beforeEach(() => {
  recorded = recordingScene();
  fake.scene = recorded.scene;
  fake.answers = [];
  fake.loadError = null;
  fake.measurements = [];
  fake.contextProps = [];
  fake.wizard = null;
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.clearAllMocks();
});

function mount(over: Partial<Pick<ProjectViewerProps, 'project'>> = {}) {
  const props = {
    project,
    onGardeSortie: vi.fn(),
    onTerrainPret: vi.fn(),
    onRetourProjets: vi.fn(),
    onReouvrir: vi.fn(),
    ...over,
  };
  const view = render(createElement(ProjectViewer, props));
  return { ...props, view };
}

const called = (name: string) => recorded.calls.filter((c) => c.name === name).map((c) => c.args);

describe('opening a project in the viewer', () => {
  it('draws its terrains and their measurements, writes the stage and tells the root once', async () => {
    fake.answers = [
      { row: datasetRow('a'), result: loadedTerrain() },
      { row: datasetRow('b', { visible: 0 }), result: loadedTerrain() },
    ] satisfies TerrainRowAnswer<ImportResult>[];
    fake.measurements = [measurement('m1', 'a'), measurement('m2', 'a', false), measurement('m3', 'gone')];
    recorded = recordingScene({ upsertMeasurement: () => undefined, removeMeasurement: () => undefined });
    fake.scene = recorded.scene;
    const viewer = mount();
    await waitFor(() => expect(viewer.onTerrainPret).toHaveBeenCalledWith(true));
    expect(viewer.onTerrainPret.mock.calls).toEqual([[false], [true]]);
    expect(localStorage.getItem('velmora.derniere-etape.p1')).toBe('preparer');
    expect(called('setLayerVisible')).toEqual([['b', false]]);
    const m1 = fake.measurements[0] as Measurement;
    await waitFor(() => expect(called('upsertMeasurement').at(-1)).toEqual([
      { id: 'm1', points: m1.points, labelText: measurementValueText(m1), selected: false, closed: false }, 'a',
    ]));
    expect(measurementValueText(m1)).not.toBe('');
    expect(called('removeMeasurement').map(([id]) => id)).toContain('m2');
    // A measurement on a terrain that is not in the scene is not drawn.
    expect(called('upsertMeasurement').map(([m]) => (m as { id: string }).id)).not.toContain('m3');
    // The surrounding seabed follows the primary terrain.
    expect(fake.contextProps.at(-1)).toMatchObject({ primaryLayerId: 'a', projectId: 'p1', open: false });
    // The project's one point counts too.
    expect(viewer.view.container.querySelector('.visionneuse')!.getAttribute('data-elements-site')).toBe('6');
    act(() => (fake.contextProps.at(-1)!.onStatusChange as (s: string) => void)('loading'));
    expect(viewer.view.container.querySelector('.visionneuse')!.getAttribute('data-elements-site')).toBe('7');

    // A theme change repaints the background and the labels.
    const before = called('upsertMeasurement').length;
    act(() => setTheme('light'));
    expect(called('setBackgroundColor').at(-1)).toEqual([0xf6f6f8]);
    expect(called('upsertMeasurement').length).toBeGreaterThan(before);
    act(() => setTheme('dark'));
  });

  it('rebuilds the terrains once, starting before the scene, which comes once the workers are through', async () => {
    let progress: (name: string, phase: string) => void = () => {};
    let finish: (answers: TerrainRowAnswer<ImportResult>[]) => void = () => {};
    vi.mocked(terrain.loadProjectTerrains).mockImplementationOnce((_id, onProgress) => {
      progress = onProgress!;
      return new Promise((resolve) => (finish = resolve));
    });
    // What the home screen left behind (its context's loss) must not wait on a worker's messages.
    const leftByHome = vi.fn();
    leaveForNextScreen(leftByHome);
    const viewer = mount();
    await act(async () => {});
    expect(terrain.loadProjectTerrains).toHaveBeenCalledTimes(1);
    expect(recorded.calls).toEqual([]);
    await act(async () => progress('a.xyz', 'Reading the file'));
    expect(screen.getByRole('status').textContent).toContain('Reading the file');
    expect(recorded.calls).toEqual([]);
    expect(leftByHome).not.toHaveBeenCalled();
    await act(async () => finish([{ row: datasetRow('a'), result: loadedTerrain() }]));
    await waitFor(() => expect(viewer.onTerrainPret).toHaveBeenCalledWith(true));
    expect(called('addLayer').map(([id]) => id)).toEqual(['a']);
    expect(terrain.loadProjectTerrains).toHaveBeenCalledTimes(1);
    expect(leftByHome).toHaveBeenCalledTimes(1);
  });

  it("runs what the home screen left only once the terrains' first frame is on screen", async () => {
    fake.answers = [{ row: datasetRow('a'), result: loadedTerrain() }] satisfies TerrainRowAnswer<ImportResult>[];
    let warm = () => {};
    recorded = recordingScene({ prechauffer: () => new Promise<void>((resolve) => (warm = resolve)) });
    fake.scene = recorded.scene;
    const leftByHome = vi.fn();
    leaveForNextScreen(leftByHome);
    const viewer = mount();
    // The scene has its context and the terrain, and is warming up: the home's context is still there.
    await waitFor(() => expect(called('prechauffer')).toHaveLength(1));
    expect(called('addLayer').map(([id]) => id)).toEqual(['a']);
    await act(async () => {});
    expect(leftByHome).not.toHaveBeenCalled();
    warm();
    // The handover runs in the frame's callback; the root hears of it from the render that follows.
    await waitFor(() => expect(leftByHome).toHaveBeenCalledTimes(1));
    await waitFor(() => expect(viewer.onTerrainPret).toHaveBeenLastCalledWith(true));
    expect(leftByHome).toHaveBeenCalledTimes(1);
  });

  it.each([
    ['the opening fails', () => (fake.loadError = new Error('database is locked')), false],
    ['the project has no terrain', () => (fake.answers = []), false],
    ['the viewer closes before the first frame', () => {
      fake.answers = [{ row: datasetRow('a'), result: loadedTerrain() }];
      recorded = recordingScene({ prechauffer: () => new Promise<void>(() => {}) });
      fake.scene = recorded.scene;
    }, true],
  ])('runs what the home screen left when %s', async (_case, arrange, unmount) => {
    arrange();
    const leftByHome = vi.fn();
    leaveForNextScreen(leftByHome);
    const viewer = mount();
    if (unmount) {
      await waitFor(() => expect(called('prechauffer')).toHaveLength(1));
      expect(leftByHome).not.toHaveBeenCalled();
      viewer.view.unmount();
    }
    await waitFor(() => expect(leftByHome).toHaveBeenCalledTimes(1));
  });

  it('draws the measurements only once the terrains are on screen', async () => {
    fake.answers = [{ row: datasetRow('a'), result: loadedTerrain() }] satisfies TerrainRowAnswer<ImportResult>[];
    fake.measurements = [measurement('m1', 'a')];
    let warm = () => {};
    recorded = recordingScene({ upsertMeasurement: () => undefined, prechauffer: () => new Promise<void>((resolve) => (warm = resolve)) });
    fake.scene = recorded.scene;
    mount();
    await waitFor(() => expect(called('prechauffer')).toHaveLength(1));
    await act(async () => {});
    expect(called('upsertMeasurement')).toEqual([]);
    warm();
    await waitFor(() => expect(called('upsertMeasurement').map(([m]) => (m as { id: string }).id)).toEqual(['m1']));
  });

  it('names a terrain that failed, and removes it after the danger question', async () => {
    fake.answers = [{ row: datasetRow('a'), result: loadedTerrain() }, { row: datasetRow('bad', { name: 'moved.xyz' }), error: 'No such file or directory (os error 2)' }];
    mount();
    const alert = await screen.findByText("Couldn't load the terrain moved.xyz · No such file or directory (os error 2)");
    expect(data.saveProjectThumbnail).not.toHaveBeenCalled();
    fireEvent.click(alert.parentElement!.querySelector('button')!);
    const question = await screen.findByRole('dialog', { name: 'Delete "moved.xyz"?' });
    expect(question.textContent).toContain(
      'The terrain is removed from the project, with its 2 measurements. 1 point placed on it stays in the list but is no longer drawn.',
    );
    fireEvent.click(screen.getByRole('button', { name: 'Delete terrain' }));
    await waitFor(() => expect(screen.queryByText(/Couldn't load the terrain/)).toBeNull());
    expect(data.deleteDataset).toHaveBeenCalledWith('p1', 'bad');
    expect(called('removeLayer')).toEqual([['bad']]);
    // Every terrain drawn now: the thumbnail is saved again.
    await waitFor(() => expect(data.saveProjectThumbnail).toHaveBeenCalledTimes(1));
  });

  it('after a failed delete says so and shows what the database holds', async () => {
    fake.answers = [{ row: datasetRow('a'), result: loadedTerrain() }, { row: datasetRow('bad'), error: 'truncated' }];
    vi.mocked(data.deleteDataset).mockRejectedValueOnce(new Error('database is locked'));
    // The failure left the terrain deleted after all.
    vi.mocked(data.dbSelectDatasets).mockResolvedValueOnce([datasetRow('a')]);
    mount();
    fireEvent.click((await screen.findByText(/Couldn't load the terrain bad\.xyz/)).parentElement!.querySelector('button')!);
    fireEvent.click(await screen.findByRole('button', { name: 'Delete terrain' }));
    // The opening's veil may still be there, a status of its own.
    await waitFor(() => expect(screen.getAllByRole('status').map((el) => el.textContent)).toContain("Couldn't delete the terrain · database is locked"));
    await waitFor(() => expect(screen.queryByText(/Couldn't load the terrain/)).toBeNull());
  });

  it('shows a failed opening with its two ways out', async () => {
    fake.loadError = new Error('database is locked');
    const viewer = mount();
    expect((await screen.findByRole('alert')).textContent).toContain("Couldn't open this project: database is locked");
    fireEvent.click(screen.getByRole('button', { name: 'Try again' }));
    fireEvent.click(screen.getByRole('button', { name: 'Back to projects' }));
    expect([viewer.onReouvrir.mock.calls.length, viewer.onRetourProjets.mock.calls.length]).toEqual([1, 1]);
    expect(viewer.onTerrainPret.mock.calls).toEqual([[false]]);
    expect(screen.queryByText('This project has no terrain yet.')).toBeNull();
  });

  it('offers a first terrain in an empty project; a failed save after the wizard closed can be retried', async () => {
    mount();
    // The site panel starts open on its own invitation; the viewport's hint waits for it to fold.
    await screen.findByText('Start with a terrain');
    expect(screen.queryByText('This project has no terrain yet.')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Site — hide' }));
    expect(screen.getByText('This project has no terrain yet.')).toBeTruthy();
    // The fake database's one point counts in the folded panel.
    fireEvent.click(screen.getByRole('button', { name: 'Site (1) — show' }));
    fireEvent.click(screen.getByRole('button', { name: 'Import a terrain…' }));
    const wizard = fake.wizard!;
    act(() => (wizard.onClose as () => void)());
    vi.mocked(terrain.importDataset).mockRejectedValueOnce(new Error('disk full')).mockResolvedValueOnce(datasetRow('new') as never);
    const result = loadedTerrain();
    await act(async () => {
      await wizard.onImported(result, { sourceFileName: 'a.xyz' });
    });
    expect(screen.getByRole('alert').textContent).toContain("Couldn't save this import: disk full");
    fireEvent.click(screen.getByRole('button', { name: 'Retry' }));
    await waitFor(() => expect(called('addLayer')).toEqual([['new', result.mesh, result.origin]]));
    expect(screen.queryByRole('alert')).toBeNull();
    expect(data.dbUpdateDatasetStyle).toHaveBeenCalledWith('new', expect.stringContaining('"colorMode":"elevation"'));
  });

  it('hands an import failure back to the wizard while it is open', async () => {
    mount();
    fireEvent.click(await screen.findByRole('button', { name: 'Import a terrain…' }));
    vi.mocked(terrain.importDataset).mockRejectedValueOnce(new Error('disk full'));
    await expect(fake.wizard!.onImported(loadedTerrain(), {})).rejects.toThrow('disk full');
    expect(screen.queryByText(/Couldn't save this import/)).toBeNull();
  });

  it('frames a project without terrain at its centre, and fits once 400 ms later', async () => {
    vi.useFakeTimers();
    recorded = recordingScene({ setSansTerrain: () => undefined, setWorldProjector: () => undefined });
    fake.scene = recorded.scene;
    mount({ project: { ...project, center_lat: 43, center_lon: 5 } });
    await act(async () => vi.advanceTimersByTimeAsync(0));
    const frames = called('setSansTerrain');
    expect(frames.at(-1)![0]).toHaveProperty('projecteur');
    expect(called('setWorldProjector').at(-1)![0]).not.toBeNull();
    expect(screen.queryByText('This project has no terrain yet.')).toBeNull();
    await act(async () => vi.advanceTimersByTimeAsync(399));
    expect(called('fitAll')).toEqual([]);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(called('fitAll')).toEqual([[]]);
    await act(async () => vi.advanceTimersByTimeAsync(2000));
    expect(called('fitAll')).toEqual([[]]);
  });
});

describe('files dropped on the project window', () => {
  const drag = (type: 'dragEnter' | 'drop', list: File[]) =>
    fireEvent[type](document.querySelector('.visionneuse')!, { dataTransfer: { types: ['Files'], files: list, dropEffect: 'none' } });

  it('invites, opens the terrain wizard with the file, replaces it with a second drop, sends a model to its wizard and refuses what no importer reads', async () => {
    fake.answers = [{ row: datasetRow('a'), result: loadedTerrain() }] satisfies TerrainRowAnswer<ImportResult>[];
    const viewer = mount();
    await waitFor(() => expect(viewer.onTerrainPret).toHaveBeenCalledWith(true));
    drag('dragEnter', []);
    expect(document.querySelector('.depot-titre')!.textContent).toBe('Drop it in');
    expect(document.querySelector('.depot-aide')!.textContent).toBe(
      'A bathymetry file becomes a terrain; a .glb, .gltf, .obj or .ply becomes a model in the scene.',
    );
    const first = new File(['5 43 -20\n'], 'bay.xyz');
    await act(async () => void drag('drop', [first]));
    await waitFor(() => expect(fake.wizard?.fichierInitial).toBe(first));
    const second = new File(['5 43 -20\n'], 'cove.TIFF');
    await act(async () => void drag('drop', [second]));
    await waitFor(() => expect(fake.wizard?.fichierInitial).toBe(second));
    // A model file goes to the model wizard, the one pending file now its.
    await act(async () => void drag('drop', [new File(['glTF'], 'seabed.GLB')]));
    await waitFor(() => expect(screen.getByRole('dialog', { name: 'Import 3D model' })).toBeTruthy());
    expect(fake.wizard?.fichierInitial).toBe(null);
    await act(async () => void drag('drop', [new File(['x'], 'wreck.fbx')]));
    expect(document.querySelector('.depot-refus')!.textContent).toBe(
      ".fbx isn't a format Velmora can read. Try .xyz, .csv, .txt, .dat, .emo, .grd, .nc, .tif, .tiff, .glb, .gltf, .obj, .ply.",
    );
    expect(screen.getByRole('dialog', { name: 'Import 3D model' })).toBeTruthy();
    // Closed, the wizard lets its file go; the next drop opens it again.
    act(() => (fake.wizard!.onClose as () => void)());
    expect(screen.queryByRole('dialog', { name: 'Import a terrain' })).toBeNull();
    await act(async () => void drag('drop', [first]));
    await waitFor(() => expect(fake.wizard?.fichierInitial).toBe(first));
    expect(document.querySelector('.visionneuse')!.getAttribute('data-elements-site')).toBe('2');
  });
});
