import { act, cleanup, renderHook } from '@testing-library/react';
import { File as NodeFile } from 'node:buffer';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { afterClosing, dropExtensions, dropInvitation, routeDrop, SNIFF_BYTES, type DropImporters } from './dropRouting';
import { useDroppedFile } from './useDroppedFile';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const ODV_HEAD = '//<Creator>sea-bird</Creator>\nCruise\tStation\tType\n';
const isOdv = (text: string) => text.startsWith('//<Creator>');
// jsdom's Blob cannot read itself back; Node's reads as a browser's does.
const file = (name: string, text = '5.0 43.0 -20\n') => new NodeFile([text], name) as unknown as File;

const bare: DropImporters = { modele: false, odv: null };
const all: DropImporters = { modele: true, odv: isOdv };

describe('where a dropped file goes', () => {
  it.each<[string, string, DropImporters, string]>([
    ['notes.TXT', '5 43 -20\n', all, 'releve'],
    ['cast.txt', ODV_HEAD, all, 'ctd'],
    ['cast.txt', ODV_HEAD, bare, 'releve'],
    ['seabed.GLB', 'glTF', all, 'modele'],
    ['survey.TIFF', 'II*', all, 'releve'],
    ['README', 'text', all, 'releve'],
    ['archive.tar.nc', 'CDF', all, 'releve'],
  ])('%s (%j) with %j → %s', async (name, text, importers, target) => {
    expect(await routeDrop(file(name, text), importers)).toBe(target);
  });

  it('reads 64 KiB of a 10 MB .txt and no more; a failed read is not a CTD sheet', async () => {
    const big = new NodeFile([ODV_HEAD, 'x'.repeat(10 * 1024 * 1024)], 'big.txt') as unknown as File;
    const slice = vi.spyOn(big, 'slice');
    const seen = vi.fn(isOdv);
    expect(await routeDrop(big, { modele: false, odv: seen })).toBe('ctd');
    expect(slice.mock.calls).toEqual([[0, SNIFF_BYTES]]);
    expect(seen.mock.calls[0][0]).toHaveLength(SNIFF_BYTES);

    const unreadable = file('cast.txt', ODV_HEAD);
    vi.spyOn(unreadable, 'slice').mockReturnValue({ text: () => Promise.reject(new Error('gone')) } as unknown as Blob);
    expect(await routeDrop(unreadable, all)).toBe('releve');
  });

  it('accepts model files and promises them only once a model wizard is there', () => {
    expect(dropExtensions(bare)).not.toContain('.glb');
    expect(dropExtensions(bare)).not.toContain('');
    expect(dropExtensions({ modele: true, odv: null })).toEqual(expect.arrayContaining(['.xyz', '.tiff', '.glb', '.gltf', '.obj', '.ply']));
    expect(dropInvitation(bare)).toBe('A bathymetry file becomes a terrain.');
    expect(dropInvitation({ modele: true, odv: null })).toBe(
      'A bathymetry file becomes a terrain; a .glb, .gltf, .obj or .ply becomes a model in the scene.',
    );
    expect(dropInvitation(all)).toBe(
      'A bathymetry file becomes a terrain; a .glb, .gltf, .obj or .ply becomes a model in the scene; an ODV .txt adds CTD casts.',
    );
  });
});

describe('the pending dropped file', () => {
  it('goes to its own wizard only; a second drop replaces it; closing another wizard keeps it', async () => {
    const opened: string[] = [];
    const hook = renderHook(() => useDroppedFile(all, (pour) => opened.push(pour)));
    const first = file('north.xyz');
    const second = file('south.xyz');
    await act(() => hook.result.current.deposer(first));
    await act(() => hook.result.current.deposer(second));
    expect(opened).toEqual(['releve', 'releve']);
    expect(hook.result.current.fichierPour('releve')).toBe(second);
    expect(hook.result.current.fichierPour('ctd')).toBeNull();
    act(() => hook.result.current.fermer('ctd'));
    expect(hook.result.current.fichierPour('releve')).toBe(second);
    act(() => hook.result.current.fermer('releve'));
    expect(hook.result.current.pending).toBeNull();
  });

  it('a drop made while a .txt is still being read wins', async () => {
    let finish: (text: string) => void = () => undefined;
    const slow = file('cast.txt', ODV_HEAD);
    vi.spyOn(slow, 'slice').mockReturnValue({ text: () => new Promise<string>((done) => (finish = done)) } as unknown as Blob);
    const hook = renderHook(() => useDroppedFile(all, () => undefined));
    let reading: Promise<void> = Promise.resolve();
    act(() => void (reading = hook.result.current.deposer(slow)));
    const model = file('wreck.glb');
    await act(() => hook.result.current.deposer(model));
    await act(async () => {
      finish(ODV_HEAD);
      await reading;
    });
    expect(hook.result.current.pending).toEqual({ fichier: model, pour: 'modele' });
  });

  it('afterClosing clears only a file meant for the closing wizard', () => {
    const pending = { fichier: file('a.xyz'), pour: 'releve' as const };
    expect(afterClosing(pending, 'ctd')).toBe(pending);
    expect(afterClosing(pending, 'modele')).toBe(pending);
    expect(afterClosing(pending, 'releve')).toBeNull();
    expect(afterClosing(null, 'releve')).toBeNull();
  });
});
