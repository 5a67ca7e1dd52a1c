import { describe, expect, it, vi } from 'vitest';
import type { ProjectRow } from '../../../data';
import type { ImportResult } from '../../../terrain';
import { CREATION_CANCELLED, createProjectFromGebco, type GebcoCreationDeps } from './createProjectFromGebco';

const BOUNDS = { latMin: 29.94, latMax: 29.96, lonMin: -28.66, lonMax: -28.64 };
const grid = {
  bounds: BOUNDS,
  gridWidth: 2,
  gridHeight: 2,
  elevations: new Float32Array([-1, -2, -3, -4]),
  elevationRange: { min: -4, max: -1 },
  metadata: { source: 'GEBCO', datasetVersion: 'GEBCO_2026', resolutionArcsec: 15, downloadedAtMs: 0, sourceUrl: '', attribution: '', disclaimer: '' },
};

function fakes(overrides: Partial<GebcoCreationDeps> = {}) {
  const deps: GebcoCreationDeps = {
    provider: { getElevationGrid: vi.fn(async () => grid) },
    runImport: vi.fn((_request, onPhase) => {
      onPhase?.('building terrain');
      return { result: Promise.resolve({} as ImportResult), cancel: vi.fn() };
    }),
    createProject: vi.fn(async (name: string) => ({ id: 'p1', name }) as ProjectRow),
    importDataset: vi.fn(async () => ({}) as never),
    deleteProject: vi.fn(async () => {}),
    ...overrides,
  };
  return deps;
}

describe('createProjectFromGebco', () => {
  it('fetches, imports as "gebco" under the midpoint name, and creates the project', async () => {
    const deps = fakes();
    const phases: string[] = [];
    const project = await createProjectFromGebco('Seamount', 'note', BOUNDS, (p) => phases.push(p), deps).result;
    expect(project).toMatchObject({ id: 'p1', name: 'Seamount' });
    expect(phases).toEqual(['requesting GEBCO bathymetry', 'building terrain', 'creating project']);
    const request = vi.mocked(deps.runImport).mock.calls[0][0];
    expect(request).toMatchObject({ type: 'import', format: 'gebco', sourceFileName: 'GEBCO 29.95, -28.65' });
    expect(new TextDecoder().decode(new Uint8Array(request.buffer!).subarray(0, 4))).toBe('VGB1');
    expect(deps.importDataset).toHaveBeenCalledWith('p1', request, {});
  });

  it('refuses a selection the check does not accept before asking for anything', async () => {
    const deps = fakes();
    await expect(createProjectFromGebco('x', '', { ...BOUNDS, latMin: 85, latMax: 86 }, undefined, deps).result).rejects.toThrow(/80° latitude/);
    expect(deps.provider.getElevationGrid).not.toHaveBeenCalled();
  });

  it('ignores the late grid of a cancelled creation and leaves no project', async () => {
    let deliver!: (g: typeof grid) => void;
    const deps = fakes({ provider: { getElevationGrid: () => new Promise((resolve) => (deliver = resolve)) } });
    const run = createProjectFromGebco('x', '', BOUNDS, undefined, deps);
    run.cancel();
    deliver(grid);
    await expect(run.result).rejects.toThrow(CREATION_CANCELLED);
    expect(deps.runImport).not.toHaveBeenCalled();
    expect(deps.createProject).not.toHaveBeenCalled();
  });

  it('cancels the running import and reports the cancel, not the worker text', async () => {
    const cancel = vi.fn();
    let fail!: (e: Error) => void;
    const deps = fakes({ runImport: () => ({ result: new Promise<ImportResult>((_, reject) => (fail = reject)), cancel }) });
    const run = createProjectFromGebco('x', '', BOUNDS, undefined, deps);
    await vi.waitFor(() => expect(fail).toBeDefined(), { timeout: 10_000 });
    run.cancel();
    expect(cancel).toHaveBeenCalled();
    fail(new Error('Import cancelled.'));
    await expect(run.result).rejects.toThrow(CREATION_CANCELLED);
  });

  it('deletes the new project when storing the terrain fails, and reports the first error', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const deps = fakes({
      importDataset: vi.fn(async () => Promise.reject(new Error('disk full'))),
      deleteProject: vi.fn(async () => Promise.reject(new Error('locked'))),
    });
    await expect(createProjectFromGebco('x', '', BOUNDS, undefined, deps).result).rejects.toThrow('disk full');
    expect(deps.deleteProject).toHaveBeenCalledWith('p1');
    expect(errors).toHaveBeenCalledWith(expect.stringContaining('p1'));
    errors.mockRestore();
  });

  it('deletes the project when the cancel arrives while it is being filled', async () => {
    let stored!: () => void;
    const deps = fakes({ importDataset: vi.fn(() => new Promise<never>((resolve) => (stored = () => resolve(undefined as never)))) });
    const run = createProjectFromGebco('x', '', BOUNDS, undefined, deps);
    await vi.waitFor(() => expect(stored).toBeDefined(), { timeout: 10_000 });
    run.cancel();
    stored();
    await expect(run.result).rejects.toThrow(CREATION_CANCELLED);
    expect(deps.deleteProject).toHaveBeenCalledWith('p1');
  });
});
