// Script time of one build of the site list's rows over 12,000 measurement-shaped items made
// through the kinds registry (10,000 filed in 200 folders two levels deep, 2,000 unfiled), every
// section open, without and with a two-word search; against a bare pass over the same items that
// buckets them by folder, keeps those holding the same normalised words and emits one entry each.
// Run: node bench/site/rows.bench.mjs   (--runs N)
import path from 'node:path';
import { JSDOM } from 'jsdom';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';

// The kinds' texts come through the shell's entry, whose theme module reads the document at load.
const { window } = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
Object.assign(globalThis, { window, document: window.document, localStorage: window.localStorage, matchMedia: () => ({ matches: false, addEventListener() {} }) });

const { buildSiteItems, buildSiteRows, searchWords } = await importLibrary(path.resolve(import.meta.dirname, 'rowsEntry.ts'));

const folders = [];
for (let t = 0; t < 50; t += 1) {
  folders.push({ id: `top-${t}`, projectId: 'p', family: 'site', parentId: null, name: `Block ${t}`, sortOrder: t, createdAt: '', updatedAt: '' });
  for (let s = 0; s < 3; s += 1) {
    folders.push({ id: `sub-${t}-${s}`, projectId: 'p', family: 'site', parentId: `top-${t}`, name: `Line ${t}.${s}`, sortOrder: s, createdAt: '', updatedAt: '' });
  }
}
const measurements = Array.from({ length: 12_000 }, (_, i) => ({
  id: `m${i}`,
  type: ['distance', 'area', 'profile'][i % 3],
  createdAt: `2026-01-01T00:00:${String(i).padStart(6, '0')}`,
  layerId: 't1',
  visible: i % 7 !== 0,
  points: [],
  result: { horizontalMeters: i, areaSquareMeters: i * 10, lengthMeters: i },
}));
const filing = new Map();
measurements.slice(0, 10_000).forEach((m, i) => filing.set(`measurement:${m.id}`, folders[i % folders.length].id));
const items = buildSiteItems({ kinds: { measurement: { records: measurements, toggle: () => {} } } });
const flat = items.parKind.get('measurement');

// Every section open, so both sides emit every item they keep.
const replis = {};
for (const folder of folders) {
  replis[`dossier/${folder.id}`] = false;
  replis[`dossier/${folder.id}/measurement`] = false;
}
replis.measurements = false;

const ours = (words) => () =>
  buildSiteRows({ projet: 'p', dossiers: folders, filing, items, mots: words, replis, defauts: new Map(), dossiersVides: true }).rows.length;

const ordered = [];
for (const top of folders.filter((f) => f.parentId === null)) ordered.push(top, ...folders.filter((f) => f.parentId === top.id));
const bare = (words) => () => {
  const buckets = new Map();
  for (const item of flat) {
    const key = filing.get(item.cle) ?? '';
    const list = buckets.get(key);
    if (list) list.push(item);
    else buckets.set(key, [item]);
  }
  const out = [];
  for (const folder of [...ordered, { id: '' }]) {
    for (const item of buckets.get(folder.id) ?? []) {
      // The same normalised name the items carry, as the list reads it.
      if (words.every((word) => item.normalise.includes(word))) out.push({ cle: item.cle, niveau: folder.parentId ? 2 : 1 });
    }
  }
  return out.length;
};

let sink = 0;
const timed = (run) => () => scriptTime(() => (sink += run()));
const words = searchWords('Distance 12');
await runBench({
  bench: 'site rows',
  runs: 9,
  figures: [
    {
      figure: '12k items',
      baseline: 'bare bucket pass',
      warmup: 3,
      sides: [
        { name: 'buildSiteRows', run: timed(ours([])) },
        { name: 'bare bucket pass', run: timed(bare([])) },
      ],
    },
    {
      figure: '12k items, two-word search',
      baseline: 'bare bucket pass',
      warmup: 3,
      sides: [
        { name: 'buildSiteRows', run: timed(ours(words)) },
        { name: 'bare bucket pass', run: timed(bare(words)) },
      ],
    },
  ],
});
if (sink < 0) console.log(sink);
