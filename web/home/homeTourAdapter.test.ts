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
