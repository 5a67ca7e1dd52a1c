import { describe, expect, it } from 'vitest';
import { listHeading, noMatchText } from './listTexts';
import { filterProjects, sortProjects } from './projectFilter';
import { projectAt, projectRow } from './testProjects';

const projects = [
  projectRow({ id: 'norway', name: 'Norway survey', description: 'Fjord mouth', center_lat: 59.91, center_lon: 10.75 }),
  projectRow({ id: 'oslo', name: 'Oslo harbour', description: 'Norway, inner fjord', center_lat: 58.1, center_lon: 59.2 }),
  projectRow({ id: 'empty', name: 'Empty', description: '' }),
  projectRow({ id: 'reef', name: 'Reef', description: 'North wall, 59 m' }),
];
const ids = (list: readonly { id: string }[]) => list.map((p) => p.id);

describe('filterProjects', () => {
  it.each([
    ['', ['norway', 'oslo', 'empty', 'reef']],
    ['   ', ['norway', 'oslo', 'empty', 'reef']],
    ['norway 59', ['norway', 'oslo']],
    ['norway 59   ', ['norway', 'oslo']],
    ['  NORWAY   59.9', ['norway']],
    ['fjord inner', ['oslo']],
    ['59', ['norway', 'oslo', 'reef']],
    ['10.75', ['norway']],
    ['null', []],
    ['north wall', ['reef']],
    ['norway reef', []],
  ])('%j shows %j', (search, expected) => {
    expect(ids(filterProjects(projects, search))).toEqual(expected);
  });
});

describe('sortProjects', () => {
  const rows = [
    projectAt('small', 10, 10, 0.1, { name: 'beta', updated_at: '2025-03-01T10:00:00.000Z' }),
    projectRow({ id: 'none', name: 'Alpha', updated_at: '2025-05-01T10:00:00.000Z' }),
    projectAt('large', 10, 10, 1, { name: 'Émile', updated_at: '2025-04-01T10:00:00.000Z' }),
    projectAt('flat', 10, 10, 0, { name: 'delta', updated_at: '2024-12-31T23:59:59.999Z' }),
  ];
  it.each([
    ['nom', ['none', 'small', 'flat', 'large']],
    ['surface', ['large', 'small', 'none', 'flat']],
    ['recent', ['none', 'large', 'small', 'flat']],
  ] as const)('%s', (key, expected) => {
    expect(ids(sortProjects(rows, key))).toEqual(expected);
  });

  it('leaves the list it was given alone', () => {
    const before = ids(rows);
    sortProjects(rows, 'nom');
    expect(ids(rows)).toEqual(before);
  });
});

describe('list heading', () => {
  it.each([
    [3, 3, false, { label: 'Projects', count: '3' }],
    [1234, 1234, false, { label: 'Projects', count: '1,234' }],
    [12, 1500, true, { label: 'Matching', count: '12 / 1,500' }],
    [0, 7, true, { label: 'Matching', count: '0 / 7' }],
  ])('%d of %d (searching %s)', (shown, total, searching, expected) => {
    expect(listHeading(shown, total, searching)).toEqual(expected);
  });

  it('quotes the search when nothing matches', () => {
    expect(noMatchText('kelp')).toBe('No project matches “kelp”.');
  });
});
