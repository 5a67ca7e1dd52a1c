import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { defaultTerrainStyle, type Measurement } from '../../terrain';
import { layerFromRow } from '../terrainLayer';
import { datasetRow, loadedTerrain, recordingScene } from '../testScene';
import { deleteTerrain, type TerrainRecordHost } from './terrainDeletion';
import { activeAfterDeletion } from './terrainMove';
import { useTerrainDeletion, type DeletionInputs } from './useTerrainDeletion';

const store = vi.hoisted(() => ({ deleteDataset: vi.fn(async (_p: string, _id: string) => undefined) }));
vi.mock('../../data', async (original) => ({
  ...(await original<typeof import('../../data')>()),
  deleteDataset: store.deleteDataset,
  countDatasetMeasurements: vi.fn(async () => 2),
  dbSelectPois: vi.fn(async () => [{ source_dataset_id: 't1' }, { source_dataset_id: 't2' }]),
  dbSelectModelInstances: vi.fn(async () => [{ source_layer_id: 't1' }]),
}));

afterEach(() => {
  cleanup();
  store.deleteDataset.mockReset();
  store.deleteDataset.mockImplementation(async () => undefined);
});

function steps(log: string[], hosts: TerrainRecordHost[] = []) {
  const recorded = recordingScene({ removeLayer: (id: string) => void log.push(`removeLayer ${id}`) });
  return {
    projectId: 'p1',
    terrainId: 't1',
    deleteDataset: async () => void log.push('deleteDataset'),
    hosts,
    scene: recorded.scene,
    removeMeasurements: (id: string) => void log.push(`measurements ${id}`),
    removeFromList: (id: string) => void log.push(`list ${id}`),
    moveActive: (id: string) => void log.push(`active ${id}`),
    saveThumbnail: async () => void log.push('thumbnail'),
    onFailed: async () => void log.push('reread'),
  };
}

const host = (log: string[], name: string, etape: TerrainRecordHost['etape']): TerrainRecordHost => ({
  etape,
  surTerrainSupprime: (id) => void log.push(`${name} ${id}`),
});

describe('deleting a terrain', () => {
  it('takes what lies on it in order: draped layers, the terrain, measurements, placed records, the list, the active terrain, the thumbnail', async () => {
    const log: string[] = [];
    // Registered in any order: the placed records wait for the terrain to leave the scene.
    const hosts = [host(log, 'points', 'place'), host(log, 'imagery', 'drape'), host(log, 'models', 'place'), host(log, 'shapefiles', 'drape')];
    await deleteTerrain(steps(log, hosts));
    expect(log).toEqual([
      'deleteDataset',
      'imagery t1',
      'shapefiles t1',
      'removeLayer t1',
      'measurements t1',
      'points t1',
      'models t1',
      'list t1',
      'active t1',
      'thumbnail',
    ]);
  });

  it('a host that fails after the rows are gone does not keep the rest on screen', async () => {
    const log: string[] = [];
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const broken: TerrainRecordHost = { etape: 'drape', surTerrainSupprime: () => Promise.reject(new Error('busy')) };
    await deleteTerrain(steps(log, [broken, host(log, 'imagery', 'drape')]));
    expect(log).toContain('imagery t1');
    expect(log.at(-1)).toBe('thumbnail');
    expect(error).toHaveBeenCalledWith("Couldn't clear what lay on the deleted terrain", new Error('busy'));
    error.mockRestore();
  });

  it('a failed delete changes nothing but the re-read, and passes the failure on', async () => {
    const log: string[] = [];
    const failing = { ...steps(log, [host(log, 'imagery', 'drape')]), deleteDataset: () => Promise.reject(new Error('database is locked')) };
    await expect(deleteTerrain(failing)).rejects.toThrow('database is locked');
    expect(log).toEqual(['reread']);
  });

  it.each<[string, string[], string, string | null, string | null, { actif: string | null | undefined; fermerProprietes: boolean }]>([
    ['the active one goes', ['t1', 't2'], 't1', 't1', 'proprietes', { actif: 't2', fermerProprietes: false }],
    ['another one goes', ['t1', 't2'], 't2', 't1', 'proprietes', { actif: undefined, fermerProprietes: false }],
    ['the last one goes with its panel open', ['t1'], 't1', 't1', 'proprietes', { actif: null, fermerProprietes: true }],
    ['the last one goes with the ROV panel open', ['t1'], 't1', 't1', 'rov', { actif: null, fermerProprietes: false }],
  ])('moves the active terrain when %s', (_, ids, gone, active, panel, expected) => {
    expect(activeAfterDeletion(ids, gone, active, panel)).toEqual(expected);
  });
});

describe('the terrain deletion the viewer offers', () => {
  function mount(over: Partial<DeletionInputs> = {}) {
    const shown: string[] = [];
    const asked: { titre: string; message: string; libelle: string; faire: () => void }[] = [];
    const layer = layerFromRow(datasetRow('t1', { name: 'north.xyz' }), loadedTerrain(), defaultTerrainStyle(loadedTerrain().mesh));
    const recorded = recordingScene();
    const inputs: DeletionInputs = {
      projectId: 'p1',
      scene: recorded.scene,
      terrains: [layer],
      measurements: [{ id: 'm1', layerId: 't1' } as Measurement],
      confirm: (titre, message, libelle, faire) => void asked.push({ titre, message, libelle, faire }),
      afficher: (texte) => void shown.push(texte),
      retirerMesures: vi.fn(),
      retirerDeLaListe: vi.fn(),
      deplacerActif: vi.fn(),
      saveThumbnail: vi.fn(async () => undefined),
      relire: vi.fn(async () => undefined),
      ...over,
    };
    const hook = renderHook(() => useTerrainDeletion(inputs));
    return { hook, inputs, shown, asked, recorded };
  }

  it('asks with every count, and deletes when confirmed', async () => {
    const view = mount();
    act(() => {
      view.hook.result.current.inscrireHote({ etape: 'drape', compter: () => ({ images: 1 }), surTerrainSupprime: () => undefined });
      view.hook.result.current.inscrireHote({ etape: 'drape', compter: () => ({ shapefiles: 2 }), surTerrainSupprime: () => undefined });
    });
    await act(() => view.hook.result.current.demander('t1'));
    expect(view.asked).toHaveLength(1);
    const [q] = view.asked;
    expect([q.titre, q.libelle]).toEqual(['Delete "north.xyz"?', 'Delete terrain']);
    expect(q.message).toBe(
      'The terrain is removed from the project, with its 2 measurements, 1 imagery layer and 2 shapefiles. 1 point and 1 model placed on it stay in the list but are no longer drawn. Your original files are not touched.',
    );
    await act(async () => q.faire());
    expect(store.deleteDataset).toHaveBeenCalledWith('p1', 't1');
    expect(view.inputs.retirerDeLaListe).toHaveBeenCalledWith('t1');
    expect(view.recorded.names()).toEqual(['removeLayer', 'removeMeasurement']);
  });

  it('supprimerTerrain answers true, and false with the notice so a cascade goes on; the wizard gets the text', async () => {
    const view = mount();
    expect(await view.hook.result.current.supprimerTerrain('t1')).toBe(true);
    store.deleteDataset.mockRejectedValue(new Error('database is locked'));
    expect(await view.hook.result.current.supprimerTerrain('t1')).toBe(false);
    expect(view.shown).toEqual(["Couldn't delete the terrain · database is locked"]);
    expect(view.inputs.relire).toHaveBeenCalledTimes(1);
    await expect(view.hook.result.current.removeFromSite('t1')).rejects.toThrow(/^database is locked$/);
    expect(view.shown).toHaveLength(1);
    expect(view.inputs.retirerDeLaListe).toHaveBeenCalledTimes(1);
  });
});
