import { describe, expect, it, vi } from 'vitest';
import { makeHomeTourAdapter } from './homeTourAdapter';
import { projectRow } from './testProjects';

describe('makeHomeTourAdapter', () => {
  it.each([
    ['a subset arrives', () => Promise.resolve({}), true],
    ['the service fails', () => Promise.reject(new Error('HTTP 503')), false],
    ['the call throws at once', () => {
      throw new Error('no bridge');
    }, false],
  ])('probes GEBCO: %s', async (_, fetch, expected) => {
    const getElevationGrid = vi.fn(fetch) as never;
    const adapter = makeHomeTourAdapter({ projects: () => [], provider: { getElevationGrid } });
    expect(await adapter.sonderGebco()).toBe(expected);
    expect(vi.mocked(getElevationGrid)).toHaveBeenCalledWith({ lonMin: -28.66, lonMax: -28.64, latMin: 29.94, latMax: 29.96 });
  });

  it('finds the first listed project of a name in the list as it is now', () => {
    let list = [projectRow({ id: 'a', name: 'Tour' }), projectRow({ id: 'b', name: 'Tour' })];
    const adapter = makeHomeTourAdapter({ projects: () => list, provider: { getElevationGrid: vi.fn() } });
    expect(adapter.projetExistant('Tour')?.id).toBe('a');
    expect(adapter.projetExistant('tour')).toBeNull();
    list = [];
    expect(adapter.projetExistant('Tour')).toBeNull();
  });
});

describe('the tour creating a GEBCO project', () => {
  const BOUNDS = { lonMin: -28.66, lonMax: -28.64, latMin: 29.94, latMax: 29.96 };
  const token = () => {
    let raise!: () => void;
    const promesse = new Promise<never>((_, reject) => (raise = () => reject(new Error('Demonstration cancelled.'))));
    promesse.catch(() => {});
    const t = { annule: false, promesse, lever: () => ((t.annule = true), raise()) };
    return t;
  };
  const creation = () => {
    let finish!: (id: string) => void;
    const cancel = vi.fn();
    const result = new Promise<ReturnType<typeof projectRow>>((resolve) => (finish = (id) => resolve(projectRow({ id, name: 'Demo' }))));
    return { create: vi.fn(() => ({ result, cancel })), cancel, finish: (id: string) => finish(id) };
  };

  it('answers the new project as live', async () => {
    const c = creation();
    const adapter = makeHomeTourAdapter({ projects: () => [], create: c.create });
    const made = adapter.creerProjetGebco('Demo', '', BOUNDS, token(), () => {});
    c.finish('p9');
    expect(await made).toMatchObject({ projet: { id: 'p9' }, source: 'live' });
  });

  it('cancels on the token and deletes the project that still arrives', async () => {
    const c = creation();
    const remove = vi.fn(async () => {});
    const adapter = makeHomeTourAdapter({ projects: () => [], create: c.create, remove });
    const t = token();
    const made = adapter.creerProjetGebco('Demo', '', BOUNDS, t, () => {});
    t.lever();
    await expect(made).rejects.toThrow('Demonstration cancelled.');
    expect(c.cancel).toHaveBeenCalled();
    c.finish('late');
    await vi.waitFor(() => expect(remove).toHaveBeenCalledWith('late'), { timeout: 10_000 });
  });

  it('does not start once the token is raised', async () => {
    const c = creation();
    const t = token();
    t.lever();
    await expect(makeHomeTourAdapter({ projects: () => [], create: c.create }).creerProjetGebco('Demo', '', BOUNDS, t, () => {})).rejects.toThrow(
      'Demonstration cancelled.',
    );
    expect(c.create).not.toHaveBeenCalled();
  });
});
