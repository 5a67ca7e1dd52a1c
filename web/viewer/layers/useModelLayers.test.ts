import { describe, expect, it, vi } from 'vitest';
import type { ModelAsset } from '../../layers';
import { assetLoader, type ModelScene } from './useModelLayers';

const asset = (id: string): ModelAsset => ({
  id, projectId: 'p', name: id, originalFilename: `${id}.glb`, format: 'glb', projectPath: `projects/p/models/${id}/f.glb`,
  fileSizeBytes: 3, bounds: null, triangleCount: null, createdAt: '',
});

function scene(): ModelScene & { ensureModelAssetLoaded: ReturnType<typeof vi.fn> } {
  return { ensureModelAssetLoaded: vi.fn(async () => undefined), upsertModelInstance: vi.fn(), removeModelInstance: vi.fn(), setModelLayerVisible: vi.fn() };
}

describe('assetLoader', () => {
  it('reads and parses each file once however many ask, at once or later, and keeps a failure', async () => {
    const s = scene();
    const read = vi.fn(async (projectPath: string) => {
      if (projectPath.includes('bad')) throw new Error('unreadable');
      return new Uint8Array([1, 2, 3]);
    });
    const load = assetLoader(s, read);
    await Promise.all([load(asset('a')), load(asset('a')), load(asset('b'))]);
    await load(asset('a'));
    await expect(load(asset('bad'))).rejects.toThrow('unreadable');
    await expect(load(asset('bad'))).rejects.toThrow('unreadable');
    expect(read.mock.calls.map(([p]) => p)).toEqual(['projects/p/models/a/f.glb', 'projects/p/models/b/f.glb', 'projects/p/models/bad/f.glb']);
    expect(s.ensureModelAssetLoaded.mock.calls.map(([id, format]) => [id, format])).toEqual([['a', 'glb'], ['b', 'glb']]);
  });
});
