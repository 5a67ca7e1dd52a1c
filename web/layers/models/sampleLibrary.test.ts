import { beforeEach, describe, expect, it, vi } from 'vitest';
import { listSampleModels, readSampleModel, sampleDisplayName } from './sampleLibrary';

type Answer = { ok: true; value?: unknown; bytes?: number[] } | { ok: false; error: string };
// The host's file calls, answered as the test says.
const host = vi.hoisted(() => ({
  calls: [] as { cmd: string; args: Record<string, unknown> }[],
  answer: (() => ({ ok: true, value: null })) as (cmd: string, args: Record<string, unknown>) => Answer,
}));
vi.mock('../../shell/bridge', () => {
  const call = (cmd: string) => async (path: string, options: unknown) => {
    const args = { path, options };
    host.calls.push({ cmd: `plugin:fs|${cmd}`, args });
    const answer = host.answer(`plugin:fs|${cmd}`, args);
    if (!answer.ok) throw new Error(answer.error);
    return answer.bytes ? Uint8Array.from(answer.bytes) : answer.value;
  };
  return { BaseDirectory: { Document: 'Document' }, fs: { readDir: call('read_dir'), stat: call('stat'), readFile: call('read_file') } };
});
beforeEach(() => {
  host.calls = [];
  host.answer = () => ({ ok: true, value: null });
});

const entry = (name: string, isDirectory = false) => ({ name, isDirectory, isFile: !isDirectory, isSymlink: false });

describe('the sample library', () => {
  it('lists the folder\'s model files by display name, with their sizes, and skips folders and other files', async () => {
    const sizes: Record<string, number> = { 'subsea_manifold-b.glb': 2_400_000, 'anchor.PLY': 90_000, 'wreck__hull--v2.obj': 12 };
    host.answer = (cmd, args) => {
      if (cmd === 'plugin:fs|read_dir') {
        return { ok: true, value: [entry('subsea_manifold-b.glb'), entry('notes.txt'), entry('old.glb', true), entry('anchor.PLY'), entry('wreck__hull--v2.obj'), entry('README')] };
      }
      const name = String(args.path).split('/').pop()!;
      return { ok: true, value: { isFile: true, isDirectory: false, isSymlink: false, size: sizes[name], mtime: null, atime: null, birthtime: null } };
    };
    expect(await listSampleModels()).toEqual([
      { filename: 'anchor.PLY', name: 'Anchor', format: 'ply', fileSizeBytes: 90_000 },
      { filename: 'subsea_manifold-b.glb', name: 'Subsea Manifold B', format: 'glb', fileSizeBytes: 2_400_000 },
      { filename: 'wreck__hull--v2.obj', name: 'Wreck Hull V2', format: 'obj', fileSizeBytes: 12 },
    ]);
    expect(host.calls[0]).toEqual({ cmd: 'plugin:fs|read_dir', args: { path: 'Velmora3-3DAsset', options: { baseDir: 'Document' } } });
    expect(host.calls.slice(1).map((c) => c.args.path)).toEqual([
      'Velmora3-3DAsset/subsea_manifold-b.glb',
      'Velmora3-3DAsset/anchor.PLY',
      'Velmora3-3DAsset/wreck__hull--v2.obj',
    ]);
  });

  it('is empty when the folder is missing', async () => {
    host.answer = () => ({ ok: false, error: 'No such file or directory (os error 2)' });
    expect(await listSampleModels()).toEqual([]);
  });

  it.each([
    ['subsea_manifold-b.glb', 'Subsea Manifold B'],
    ['  _rov-cage_.gltf', 'Rov Cage'],
    ['tripod.v2.ply', 'Tripod.v2'],
  ])('names %j "%s"', (file, name) => expect(sampleDisplayName(file)).toBe(name));

  it('reads a file of the folder and refuses a name that leaves it', async () => {
    host.answer = () => ({ ok: true, bytes: [1, 2, 3] });
    expect([...(await readSampleModel('rov.glb'))]).toEqual([1, 2, 3]);
    expect(host.calls).toEqual([{ cmd: 'plugin:fs|read_file', args: { path: 'Velmora3-3DAsset/rov.glb', options: { baseDir: 'Document' } } }]);
    await expect(readSampleModel('../secrets.glb')).rejects.toThrow('is not a file of the sample library');
    expect(host.calls).toHaveLength(1);
  });
});
