import { act, cleanup, renderHook, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterAll, afterEach, describe, expect, it, vi } from 'vitest';
import { createProject, newId } from '../../data';
import { nodeHost } from '../../data/testing';
import { createPoi, createPoiAttachment, createPoiType, listPois, type Poi } from '../../pois';
import { createSiteFolder, listSiteFolders } from '../../site';
import { usePoiController } from './usePoiController';

vi.mock('../../shell/bridge', async () => (await import('../../data/testing')).bridgeOnNode());

afterAll(() => nodeHost.reset());
afterEach(() => cleanup());

interface Asked {
  titre: string;
  message: string;
  libelle: string;
  faire: () => void;
}

async function project(names: string[]) {
  const { id: projectId } = await createProject(`Controller ${newId()}`, '');
  const pois: Poi[] = [];
  for (const [i, name] of names.entries()) {
    pois.push(await createPoi({ projectId, name, latitude: 43, longitude: 5, elevation: -40, recordedAt: new Date(Date.UTC(2026, 2, 4, 10, i)).toISOString() }));
  }
  return { projectId, pois };
}

async function mount(projectId: string) {
  const announced: string[] = [];
  const asked: Asked[] = [];
  const initial = await listPois(projectId);
  const hook = renderHook(() => {
    const [pois, setPois] = useState<Poi[]>(initial);
    const [selected, setSelected] = useState<string | null>(null);
    const controller = usePoiController({
      projectId,
      pois,
      setPois: (update) => setPois((list) => (typeof update === 'function' ? update(list) : update)),
      plongees: [],
      vehicles: [],
      selectedPoiId: selected,
      onSelectPoi: setSelected,
      confirm: (titre, message, libelle, faire) => asked.push({ titre, message, libelle, faire }),
      announce: (texte) => announced.push(texte),
      frame: () => undefined,
    });
    return { controller, pois, selected };
  });
  await waitFor(() => expect(hook.result.current.controller.folders).toBeDefined());
  await act(async () => {
    await hook.result.current.controller.reload();
  });
  return { hook, announced, asked };
}

const byName = (pois: readonly Poi[]) => new Map(pois.map((p) => [p.name, p]));
const fields = (pois: readonly Poi[]) => pois.map((p) => [p.name, p.typeId, p.folderId]).sort();

describe('bulk changes', () => {
  it('set a type with its renames at once, and one Undo gives back type and names in the list and the database', async () => {
    const { projectId } = await project(['POI 001', 'POI 002', 'Anchor', 'POI 003']);
    const deb = await createPoiType(projectId, { code: 'DEB', label: 'Debris' });
    const { hook } = await mount(projectId);
    const chosen = hook.result.current.pois.filter((p) => p.name !== 'POI 003').map((p) => p.id);
    const before = fields(await listPois(projectId));

    await act(async () => {
      await hook.result.current.controller.apply(chosen, { typeId: deb.id });
    });
    const after = [
      ['Anchor', deb.id, null],
      ['DEB-001', deb.id, null],
      ['DEB-002', deb.id, null],
      ['POI 003', null, null],
    ];
    expect(fields(hook.result.current.pois)).toEqual(after);
    expect(fields(await listPois(projectId))).toEqual(after);
    const notice = hook.result.current.controller.listProps.poiNotice!;
    expect(notice.texte).toBe('Set 3 points to Debris');

    act(() => {
      notice.onUndo!();
    });
    await waitFor(() => expect(hook.result.current.controller.listProps.poiNotice?.texte).toBe('Undone · Set 3 points to Debris'));
    expect(fields(hook.result.current.pois)).toEqual(before);
    expect(fields(await listPois(projectId))).toEqual(before);
  });

  it('put the points back when the write fails, announce it and reject', async () => {
    const { projectId } = await project(['POI 001', 'POI 002']);
    const { hook, announced } = await mount(projectId);
    const ids = hook.result.current.pois.map((p) => p.id);
    await nodeHost.database().execute(
      "CREATE TRIGGER refuse_status BEFORE UPDATE OF status ON pois BEGIN SELECT RAISE(ABORT, 'disk is full'); END",
    );
    const shown = hook.result.current.pois;
    let rejected: unknown = null;
    try {
      await act(async () => {
        await hook.result.current.controller.apply(ids, { status: 'review' });
      });
    } catch (error) {
      rejected = error;
    } finally {
      await nodeHost.database().execute('DROP TRIGGER refuse_status');
    }
    expect(rejected).not.toBeNull();
    expect(announced).toEqual([expect.stringMatching(/^Couldn't save · .*disk is full/)]);
    expect(hook.result.current.pois.map((p) => p.status)).toEqual(shown.map((p) => p.status));
    expect((await listPois(projectId)).map((p) => p.status)).toEqual([null, null]);
    expect(hook.result.current.controller.listProps.poiNotice).toBeNull();
  });
});

describe('deleting points', () => {
  it.each([
    [0, ['a', 'b', 'c'], 'Delete 3 points?'],
    [1, ['a', 'b', 'c'], 'Delete 3 points and their 1 attached file?'],
    [3, ['a'], 'Delete 1 point and their 3 attached files?'],
  ])('asks with %s attached files', async (files, names, title) => {
    const { projectId, pois } = await project(names);
    for (let i = 0; i < files; i++) {
      await createPoiAttachment({ poiId: pois[0].id, type: 'photo', originalFilename: `p${i}.jpg`, projectPath: `x/p${i}.jpg`, mimeType: 'image/jpeg' });
    }
    const { hook, asked } = await mount(projectId);
    await act(async () => {
      await hook.result.current.controller.listProps.onPoisDelete(pois.map((p) => p.id));
    });
    const n = names.length === 1 ? '1 point' : `${names.length} points`;
    expect(asked.map(({ titre, message, libelle }) => ({ titre, message, libelle }))).toEqual([
      { titre: title, message: "Their notes, tags and attached files are removed too. This can't be undone.", libelle: `Delete ${n}` },
    ]);
    act(() => {
      asked[0].faire();
    });
    await waitFor(() => expect(hook.result.current.controller.listProps.poiNotice?.texte).toBe(`Deleted ${n}`));
    expect(hook.result.current.pois).toEqual([]);
    expect(await listPois(projectId)).toEqual([]);
  });

  it('reads the list again after a failed delete', async () => {
    const { projectId, pois } = await project(['a', 'b']);
    const { hook, asked, announced } = await mount(projectId);
    await nodeHost.database().execute("CREATE TRIGGER refuse_delete BEFORE DELETE ON pois BEGIN SELECT RAISE(ABORT, 'locked'); END");
    try {
      await act(async () => {
        await hook.result.current.controller.listProps.onPoisDelete(pois.map((p) => p.id));
      });
      act(() => asked[0].faire());
      expect(hook.result.current.pois).toEqual([]);
      await waitFor(() => expect(hook.result.current.pois.map((p) => p.name).sort()).toEqual(['a', 'b']));
    } finally {
      await nodeHost.database().execute('DROP TRIGGER refuse_delete');
    }
    expect(announced).toEqual([expect.stringMatching(/^Couldn't delete · .*locked/)]);
  });
});

describe('folders from the points side', () => {
  it('create with points, rewrite the move notice on a rename, and delete with the points left unfiled', async () => {
    const { projectId } = await project(['a', 'b', 'c']);
    const { hook, asked } = await mount(projectId);
    const ids = hook.result.current.pois.map((p) => p.id);
    await act(async () => {
      await hook.result.current.controller.listProps.onFolderCreate('  Wrecks ', null, ids.slice(0, 2));
    });
    const wrecks = (await listSiteFolders(projectId)).find((f) => f.name === 'Wrecks')!;
    expect(wrecks.family).toBe('pois');
    expect(hook.result.current.controller.listProps.poiNotice?.texte).toBe('Moved 2 points to Wrecks');
    expect(byName(await listPois(projectId)).get('a')!.folderId).toBe(wrecks.id);

    await act(async () => {
      await hook.result.current.controller.listProps.onFolderRename(wrecks.id, 'Hull');
    });
    expect(hook.result.current.controller.listProps.poiNotice?.texte).toBe('Moved 2 points to Hull');
    expect(hook.result.current.controller.folders.map((f) => f.name)).toEqual(['Hull']);

    const inner = await createSiteFolder(projectId, 'Bow', wrecks.id);
    await act(async () => {
      await hook.result.current.controller.reload();
    });
    act(() => hook.result.current.controller.listProps.onFolderDelete(wrecks.id));
    expect(asked.at(-1)).toMatchObject({ titre: 'Delete folder “Hull”?', message: 'Its 2 points stay in the project, not filed. Its subfolder goes too.', libelle: 'Delete folder' });
    act(() => {
      asked.at(-1)!.faire();
    });
    await waitFor(() => expect(hook.result.current.controller.listProps.poiNotice?.texte).toBe('Deleted folder Hull · 2 points not filed'));
    expect(hook.result.current.pois.every((p) => p.folderId === null)).toBe(true);
    expect((await listSiteFolders(projectId)).map((f) => f.id)).not.toContain(inner.id);
  });

  it('says nothing of unfiled points when they were moved out just before', async () => {
    const { projectId } = await project(['a']);
    const folder = await createSiteFolder(projectId, 'Empty soon', null);
    const { hook, asked } = await mount(projectId);
    const id = hook.result.current.pois[0].id;
    await act(async () => {
      await hook.result.current.controller.apply([id], { folderId: folder.id });
    });
    act(() => hook.result.current.controller.listProps.onFolderDelete(folder.id));
    expect(asked[0].message).toBe('Its 1 point stay in the project, not filed.');
    await act(async () => {
      await hook.result.current.controller.apply([id], { folderId: null });
    });
    act(() => {
      asked[0].faire();
    });
    await waitFor(() => expect(hook.result.current.controller.listProps.poiNotice?.texte).toBe('Deleted folder Empty soon'));
  });
});

describe('the choice', () => {
  it('toggles from the selected point, and an empty choice deselects', async () => {
    const { projectId } = await project(['a', 'b', 'c']);
    const { hook } = await mount(projectId);
    const [a, b] = hook.result.current.pois.map((p) => p.id);
    act(() => hook.result.current.controller.listProps.onPoiChoice([]));
    act(() => hook.result.current.controller.toggleChoice(a));
    expect(hook.result.current.selected).toBe(a);
    act(() => hook.result.current.controller.toggleChoice(b));
    expect([...hook.result.current.controller.choice]).toEqual([a, b]);
    act(() => hook.result.current.controller.toggleChoice(a));
    expect(hook.result.current.controller.choice.size).toBe(0);
    expect(hook.result.current.selected).toBe(b);
    act(() => hook.result.current.controller.listProps.onPoiChoice([]));
    expect(hook.result.current.selected).toBeNull();
  });
});
