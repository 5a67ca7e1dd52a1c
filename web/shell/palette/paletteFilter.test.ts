import { describe, expect, it } from 'vitest';
import { filterPaletteCommands, groupBySection, type PaletteCommand } from './paletteFilter';

const cmd = (id: string, section: string, libelle: string, extra: Partial<PaletteCommand> = {}): PaletteCommand => ({
  id, section, libelle, faire: () => {}, ...extra,
});
const LIST = [
  cmd('x1', 'View', 'Vertical exaggeration 1×', { motsCles: 'exaggerate z scale' }),
  cmd('x10', 'View', 'Vertical exaggeration 10×', { motsCles: 'exaggerate z scale' }),
  cmd('x3', 'View', 'Vertical exaggeration 3×', { motsCles: 'exaggerate z scale' }),
  cmd('theme', 'App', 'Next theme'),
  cmd('hidden', 'App', 'Check for updates', { indisponible: true }),
  cmd('poi', 'Add', 'Point of interest', { motsCles: 'marker' }),
];

describe('filterPaletteCommands', () => {
  it.each([
    { query: 'exag 10', want: ['x10'] },
    { query: '   ', want: ['x1', 'x10', 'x3', 'theme', 'poi'] },
    { query: '', want: ['x1', 'x10', 'x3', 'theme', 'poi'] },
    { query: 'VIEW 3', want: ['x3'] },
    { query: 'marker', want: ['poi'] },
    { query: 'app', want: ['theme'] },
    { query: 'updates', want: [] },
    { query: 'scale theme', want: [] },
  ])('"$query" keeps $want', ({ query, want }) => {
    expect(filterPaletteCommands(LIST, query).map((c) => c.id)).toEqual(want);
  });

  it('shows nothing when every command is unavailable', () => {
    expect(filterPaletteCommands([cmd('a', 'App', 'A', { indisponible: true })], '')).toEqual([]);
  });
});

describe('groupBySection', () => {
  it('groups neighbours only', () => {
    const list = [cmd('a', 'View', 'A'), cmd('b', 'View', 'B'), cmd('c', 'App', 'C'), cmd('d', 'View', 'D')];
    expect(groupBySection(list).map((g) => [g.section, g.commandes.map((c) => c.id)])).toEqual([
      ['View', ['a', 'b']],
      ['App', ['c']],
      ['View', ['d']],
    ]);
  });
});
