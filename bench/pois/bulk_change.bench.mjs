// Script time of a type set on 5,000 chosen points of 10,000: the renames of the automatic names,
// the list's update and the rows read again reusing the unchanged ones, against a bare `map` that
// copies the 10,000 points with the same 5,000 changed.
// Run: node bench/pois/bulk_change.bench.mjs   (--runs N)
import path from 'node:path';
import { JSDOM } from 'jsdom';
import { importLibrary } from '../../tools/harness/libraryBuild.mjs';
import { runBench, scriptTime } from '../lib/bench.mjs';
import { surveyPoints } from './points.mjs';

const { window } = new JSDOM('<!doctype html><html><body></body></html>', { url: 'http://localhost/' });
Object.assign(globalThis, { window, document: window.document, localStorage: window.localStorage, matchMedia: () => ({ matches: false, addEventListener() {} }) });

const { applyPoiChange, buildPoiListContext, readPoiRows, typeRenames } = await importLibrary(path.resolve(import.meta.dirname, 'listEntry.ts'));

const { types, folders, vehicles, plongees, pois } = surveyPoints();
const ctx = buildPoiListContext({ plongees, types, folders, vehicles });
const typesById = new Map(types.map((t) => [t.id, t]));
const chosen = new Set(pois.filter((_, i) => i % 2 === 0).map((p) => p.id));
const change = { typeId: 't4' };

let sink = 0;
const ours = () => {
  const targets = pois.filter((p) => chosen.has(p.id));
  const names = new Map(typeRenames(pois, targets, change.typeId, typesById).map((r) => [r.id, r.name]));
  const next = pois.map((p) => {
    if (!chosen.has(p.id)) return p;
    const changed = applyPoiChange(p, change);
    return names.has(p.id) ? { ...changed, name: names.get(p.id) } : changed;
  });
  sink += readPoiRows(next, ctx).rows.length;
};
const bare = () => {
  const next = pois.map((p) => (chosen.has(p.id) ? { ...p, typeId: change.typeId } : { ...p }));
  sink += next.length;
};

await runBench({
  bench: 'poi bulk change',
  runs: 9,
  figures: [
    {
      figure: 'type on 5k of 10k points',
      baseline: 'bare map copy',
      warmup: 2,
      sides: [
        // The rows start from the list before the change, as they stand when the crew sets the type.
        {
          name: 'renames, update and rows',
          run: () => {
            readPoiRows(pois, ctx);
            return scriptTime(ours);
          },
        },
        { name: 'bare map copy', run: () => scriptTime(bare) },
      ],
    },
  ],
});
if (sink < 0) console.log(sink);
