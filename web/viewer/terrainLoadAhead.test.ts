import { describe, expect, it, vi } from 'vitest';
import type { DatasetRow } from '../data';
import type { ImportResult, TerrainRowAnswer } from '../terrain';
import { startTerrainLoadAhead, type LoadTerrains } from './terrainLoadAhead';

const settled = async (p: Promise<void>) => {
  let done = false;
  void p.then(() => (done = true));
  await new Promise((r) => setTimeout(r, 0));
  return done;
};

function controlledLoad() {
  let progress: (name: string, phase: string) => void = () => {};
  let finish!: (answers: TerrainRowAnswer<ImportResult>[]) => void;
  let fail!: (error: Error) => void;
  const load = vi.fn<LoadTerrains>((_id, onProgress) => {
    progress = onProgress;
    return new Promise((resolve, reject) => {
      finish = resolve;
      fail = reject;
    });
  });
  return { load, progress: (n: string, p: string) => progress(n, p), finish: (a: TerrainRowAnswer<ImportResult>[]) => finish(a), fail: (e: Error) => fail(e) };
}

describe('loading the terrains ahead of the scene', () => {
  it.each([
    ['the load ends with its terrains', (c: ReturnType<typeof controlledLoad>) => c.finish([{ row: {} as DatasetRow, error: 'truncated' }])],
    ['the load ends with no terrain', (c: ReturnType<typeof controlledLoad>) => c.finish([])],
    ['the load fails', (c: ReturnType<typeof controlledLoad>) => c.fail(new Error('no such project'))],
  ])('lets the scene start once %s, not while a worker runs', async (_case, step) => {
    const c = controlledLoad();
    const onProgress = vi.fn();
    const ahead = startTerrainLoadAhead(c.load, 'p1', onProgress);
    expect(c.load).toHaveBeenCalledWith('p1', expect.any(Function));
    expect(await settled(ahead.over)).toBe(false);
    c.progress('a.xyz', 'Reading the file');
    expect(await settled(ahead.over)).toBe(false);
    step(c);
    expect(await settled(ahead.over)).toBe(true);
  });

  it('passes progress on and hands its answers to the first scene only, failure included', async () => {
    const c = controlledLoad();
    const onProgress = vi.fn();
    const ahead = startTerrainLoadAhead(c.load, 'p1', onProgress);
    c.progress('a.xyz', 'Building the grid');
    expect(onProgress).toHaveBeenCalledWith('a.xyz', 'Building the grid');
    const first = ahead.take();
    expect(ahead.take()).toBeNull();
    c.fail(new Error('no such project'));
    await expect(first).rejects.toThrow('no such project');
  });
});
