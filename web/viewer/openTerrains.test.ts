import { describe, expect, it, vi } from 'vitest';
import type { ImportResult, TerrainRowAnswer } from '../terrain';
import { openTerrains, type OpenTerrainsSteps } from './openTerrains';
import { datasetRow, loadedTerrain, recordingScene } from './testScene';

function opening(answers: TerrainRowAnswer<ImportResult>[], over: Partial<OpenTerrainsSteps> = {}) {
  const recorded = recordingScene();
  const saveThumbnail = vi.fn(async (): Promise<void> => void recorded.calls.push({ name: 'saveThumbnail', args: [] }));
  const onTerrains = vi.fn((...args: unknown[]) => void recorded.calls.push({ name: 'onTerrains', args }));
  const afterDrawnFrame = vi.fn(async (): Promise<void> => void recorded.calls.push({ name: 'afterDrawnFrame', args: [] }));
  const onShown = vi.fn(() => void recorded.calls.push({ name: 'onShown', args: [] }));
  const steps: OpenTerrainsSteps = {
    scene: recorded.scene,
    projectId: 'p1',
    loadTerrains: async (_id, onProgress) => {
      onProgress('a.xyz', 'Reading the file');
      return answers;
    },
    saveThumbnail,
    sceneIsCurrent: () => true,
    onProgress: vi.fn(),
    onTerrains,
    afterDrawnFrame,
    onShown,
    ...over,
  };
  return { ...recorded, steps, saveThumbnail, onTerrains, onShown, run: () => openTerrains(steps) };
}

describe('opening the terrains of a project', () => {
  it('adds each terrain with its whole style, hides a hidden one, frames, publishes, warms up, shows it, then saves a thumbnail', async () => {
    const o = opening([
      { row: datasetRow('a', { style: JSON.stringify({ opacity: 0.5 }) }), result: loadedTerrain() },
      { row: datasetRow('b', { visible: 0 }), result: loadedTerrain() },
    ]);
    await o.run();
    const order = o.names().filter((n) =>
      ['addLayer', 'setLayerOpacity', 'setLayerVisible', 'fitAll', 'onTerrains', 'prechauffer', 'afterDrawnFrame', 'onShown', 'captureThumbnail', 'saveThumbnail'].includes(n),
    );
    expect(order).toEqual([
      'addLayer', 'setLayerOpacity', 'addLayer', 'setLayerOpacity', 'setLayerVisible', 'fitAll', 'onTerrains', 'prechauffer', 'afterDrawnFrame', 'onShown',
      'captureThumbnail', 'saveThumbnail',
    ]);
    expect(o.calls.filter((c) => c.name === 'setLayerOpacity').map((c) => c.args)).toEqual([['a', 0.5], ['b', 1]]);
    expect(o.calls.find((c) => c.name === 'setLayerVisible')!.args).toEqual(['b', false]);
    const [layers, failed] = o.onTerrains.mock.calls[0] as [{ id: string; visible: boolean; style: { opacity: number } }[], unknown[]];
    expect(layers.map((l) => [l.id, l.visible, l.style.opacity])).toEqual([['a', true, 0.5], ['b', false, 1]]);
    expect(failed).toEqual([]);
    expect(o.steps.onProgress).toHaveBeenCalledWith('a.xyz', 'Reading the file');
  });

  it('draws the rows that load, names the one that failed, and keeps the old thumbnail', async () => {
    const o = opening([{ row: datasetRow('a'), result: loadedTerrain() }, { row: datasetRow('bad', { name: 'bad.xyz' }), error: 'Reading the file failed: truncated' }]);
    await o.run();
    expect(o.calls.filter((c) => c.name === 'addLayer').map((c) => c.args[0])).toEqual(['a']);
    expect(o.onTerrains.mock.calls[0][1]).toEqual([{ id: 'bad', name: 'bad.xyz', message: 'Reading the file failed: truncated' }]);
    expect(o.names()).toContain('prechauffer');
    expect(o.onShown).toHaveBeenCalledOnce();
    expect(o.saveThumbnail).not.toHaveBeenCalled();
  });

  it.each([
    ['no terrain at all', [] as TerrainRowAnswer<ImportResult>[]],
    ['only failed rows', [{ row: datasetRow('bad'), error: 'gone' }]],
  ])('with %s: no fit, no warm-up, no thumbnail', async (_, answers) => {
    const o = opening(answers);
    await o.run();
    expect(o.names()).toEqual(['onTerrains']);
  });

  it('drops late results once the scene was replaced, and saves no thumbnail for a replaced scene', async () => {
    const late = opening([{ row: datasetRow('a'), result: loadedTerrain() }], { sceneIsCurrent: () => false });
    await late.run();
    expect(late.calls).toEqual([]);

    let current = true;
    const during = opening([{ row: datasetRow('a'), result: loadedTerrain() }], { sceneIsCurrent: () => current });
    during.steps.scene.prechauffer = async () => {
      current = false;
    };
    await during.run();
    expect(during.saveThumbnail).not.toHaveBeenCalled();
    expect(during.onShown).not.toHaveBeenCalled();
  });

  it('opens all the same when the warm-up or the thumbnail fails, and rejects when the project itself cannot be read', async () => {
    const o = opening([{ row: datasetRow('a'), result: loadedTerrain() }]);
    o.steps.scene.prechauffer = () => Promise.reject(new Error('context lost'));
    o.steps.saveThumbnail = () => Promise.reject(new Error('disk full'));
    await expect(o.run()).resolves.toBeUndefined();

    const broken = opening([], { loadTerrains: () => Promise.reject(new Error('database is locked')) });
    await expect(broken.run()).rejects.toThrow('database is locked');
    expect(broken.onTerrains).not.toHaveBeenCalled();
  });
});
