// Script time of one keystroke in the site search over 10,000 points (200 tags, 30 folders,
// 9 types, 3 vehicles, 20 dives): the list's filter, its day groups and the tree model's sets,
// against a bare `includes` filter over the same 10,000 search texts.
// Run: node bench/pois/list_filter.bench.mjs   (--runs N)
import path from 'node:path';
import { JSDOM } from 'jsdom';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';
import { surveyPoints } from './points.mjs';

const { window } = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
Object.assign(globalThis, { window, document: window.document, localStorage: window.localStorage, matchMedia: () => ({ matches: false, addEventListener() {} }) });

const { buildPoiListContext, filterPoiRows, groupPoiRows, poiDayRange, readPoiRows, sortPoiRows } = await importLibrary(path.resolve(import.meta.dirname, 'listEntry.ts'));

const { types, folders, vehicles, plongees, pois } = surveyPoints();
const ctx = buildPoiListContext({ plongees, types, folders, vehicles });
const { rows } = readPoiRows(pois, ctx);
const sorted = sortPoiRows(rows, 'newest');
const range = poiDayRange(rows, plongees);
const filed = new Set(pois.filter((p) => p.folderId !== null).map((p) => p.id));
const bottes = sorted.map((row) => row.botte);
const noChips = { typeIds: [], statuses: [], tags: [], vehicleIds: [] };
// What a crew types, one keystroke at a time.
const keystrokes = ['a', 'an', 'anc', 'anch', 'ancho', 'anchor', 'anchor c', 'anchor ch'];

let sink = 0;
const ours = () => {
  for (const text of keystrokes) {
    const kept = filterPoiRows(sorted, { text, ...noChips }) ?? sorted;
    const unfiled = kept.filter((row) => !filed.has(row.id));
    const groups = groupPoiRows(unfiled, 'day', ctx, { ...range, oldestFirst: false, withEmptyFolders: false });
    const retained = new Set(kept.map((row) => row.id));
    sink += groups.length + retained.size;
  }
};
const bare = () => {
  for (const text of keystrokes) {
    const words = text.split(' ').filter(Boolean);
    let n = 0;
    for (const botte of bottes) if (words.every((word) => botte.includes(word))) n += 1;
    sink += n;
  }
};

await runBench({
  bench: 'poi list filter',
  runs: 9,
  figures: [
    {
      figure: '8 keystrokes, 10k points',
      baseline: 'bare includes filter',
      warmup: 2,
      sides: [
        { name: 'filter, groups and sets', run: () => scriptTime(ours) },
        { name: 'bare includes filter', run: () => scriptTime(bare) },
      ],
    },
  ],
});
if (sink < 0) console.log(sink);
