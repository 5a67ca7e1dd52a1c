// @vitest-environment node
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { describe, expect, it } from 'vitest';
import { checkImports } from './importBoundaries.mjs';

const fixture = (name: string) => fileURLToPath(new URL(`./fixtures/importBoundaries/${name}`, import.meta.url));
// The command loads the compiler anew each run: seconds on a busy machine.
const script = fileURLToPath(new URL('./importBoundaries.mjs', import.meta.url));

type Refusal = { file: string; line: number; specifier: string; rule: string };
const brief = ({ file, line, specifier, rule }: Refusal) => [file, line, specifier, rule.slice(0, rule.indexOf(':'))];

describe('the page import check', () => {
  // Each fixture is a small web/ folder; every import not listed here is accepted beside the refused ones.
  it.each([
    {
      name: 'deep',
      refused: [
        // From the top of web/, too, code is reached through entries; only style sheets are loaded directly.
        ['main.tsx', 2, './terrain/inner', 'deep import'],
        ['viewer/crossing.ts', 1, '../terrain/inner', 'deep import'],
        ['viewer/crossing.ts', 2, '../terrain/inner.ts', 'deep import'],
        ['viewer/crossing.ts', 3, '../terrain/inner', 'deep import'],
        ['viewer/crossing.ts', 4, '../terrain/look.css', 'deep import'],
        ['viewer/crossing.ts', 5, '../terrain/inner', 'deep import'],
        // A test page may load another folder's style sheet, never its inner code.
        ['viewer/fixture/page.tsx', 2, '../../terrain/inner', 'deep import'],
      ],
    },
    {
      name: 'upward',
      refused: [
        ['data/rows.ts', 1, '../terrain', 'upward import'],
        // A type import counts: the feature declares what it needs of the scene instead.
        ['terrain/look.ts', 1, '../scene', 'upward import'],
        // A new folder gets its floor before anything it imports is accepted.
        ['weather/tide.ts', 1, '../geo', 'unknown folder'],
      ],
    },
    {
      name: 'testing',
      refused: [
        ['terrain/local.ts', 1, './testing/helper', 'testing import'],
        ['terrain/store.ts', 1, '../data/testing', 'testing import'],
      ],
    },
    {
      name: 'subEntries',
      refused: [
        ['dives/track.ts', 2, '../fleet', 'direction'],
        ['dives/track.ts', 3, '../fleet/stores', 'sub-entry'],
        // A test page of web/dives may use the fleet's entry, as the top-level files do.
        ['dives/fixture/page.tsx', 3, '../../fleet/runtime', 'deep import'],
        ['fleet/runtime.ts', 2, '../dives', 'direction'],
        ['pois/filing.ts', 2, '../site', 'direction'],
        ['site/folders/names.ts', 2, '../../pois', 'direction'],
        ['terrain/layer.ts', 2, '../dives/recording', 'sub-entry'],
      ],
    },
  ])('$name: refuses exactly the imports that break a rule, naming it', ({ name, refused }) => {
    const { refusals, circles } = checkImports(fixture(name));
    expect(refusals.map(brief).sort()).toEqual([...refused].sort());
    expect(circles).toEqual([]);
  });

  it('finds a circle closed by a type import, and only the files in it', () => {
    expect(checkImports(fixture('circle'))).toEqual({ refusals: [], circles: [['geo/a.ts', 'geo/b.ts']] });
  });

  it.each([
    { name: 'subEntries', lines: ['subEntries/terrain/layer.ts:2: "../dives/recording" sub-entry: web/dives/recording/index.ts may be imported by web/fleet, not web/terrain'], last: '7 refused import(s), 0 circle(s)' },
    { name: 'circle', lines: ['circle: 2 files import one another round:', '  scripts/fixtures/importBoundaries/circle/geo/a.ts'], last: '0 refused import(s), 1 circle(s)' },
  ])('fails the command on $name with the file, the line, the import and the rule', ({ name, lines, last }) => {
    const run = spawnSync(process.execPath, [script, fixture(name)], { encoding: 'utf8' });
    expect(run.status).toBe(1);
    for (const line of lines) expect(run.stderr).toContain(line);
    expect(run.stderr.trim().split('\n').at(-1)).toBe(`Checking the page's imports failed: ${last}`);
  }, 30_000);
});
