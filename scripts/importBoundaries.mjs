#!/usr/bin/env node
// The page's import rules, type imports included: folders of web/ stand on one-way floors, a
// folder reaches another only through its entry (index.ts, workerSafe.ts) or a sub-entry the
// table below names for it, testing/ folders serve tests only, and no file reaches itself again
// through its imports. The files at the top of web/ (main.tsx, videoMain.tsx) stand outside every
// floor: they assemble the page, and may load any folder's style sheets, as may fixture pages.
// Usage: importBoundaries.mjs [web folder]; prints each refusal and each circle, and fails on any.
import { existsSync, readdirSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';

const SOURCE = /\.(ts|tsx|mts)$/;
const TEST_FILE = /\.test\.[cm]?[jt]sx?$/;
const ENTRY_NAMES = new Set(['index.ts', 'index.tsx', 'workerSafe.ts']);
const RESOLVED_SUFFIXES = ['', '.ts', '.tsx', '.mts', '/index.ts', '/index.tsx'];

/** Each folder of web/ and its floor: a folder imports only its own floor and those below. */
export const FLOORS = {
  geo: 0,
  shell: 1,
  data: 2,
  terrain: 3,
  fleet: 3,
  dives: 3,
  simulation: 3,
  help: 3,
  site: 3,
  pois: 3,
  video: 3,
  layers: 3,
  updates: 3,
  column: 3,
  ocean: 3,
  export: 3,
  scene: 4,
  viewer: 5,
  home: 5,
  app: 6,
};

const EVERY_FOLDER = (folder) => folder !== null;

/**
 * Files of a folder that other folders may import besides its entries, and which folders may.
 * A later issue adds the line for a sub-entry it makes.
 */
export const SUB_ENTRIES = [
  { files: ['shell/bridge/index.ts'], importers: EVERY_FOLDER, who: 'every folder' },
  { files: ['fleet/stores.ts'], importers: (folder) => folder !== 'dives', who: 'every folder but web/dives' },
  { files: ['dives/recording/index.ts'], importers: (folder) => folder === 'fleet', who: 'web/fleet' },
  { files: ['dives/replay/index.ts'], importers: (folder) => folder === 'fleet', who: 'web/fleet' },
  { files: ['dives/coverage/index.ts'], importers: (folder) => folder === 'fleet' || folder === 'scene', who: 'web/fleet and web/scene' },
  { files: ['dives/worldFrames.ts'], importers: (folder) => folder === 'scene' || folder === 'layers', who: 'web/scene and web/layers' },
  { files: ['dives/coverage/cameraPose.ts'], importers: (folder) => folder === 'scene', who: 'web/scene' },
  { files: ['layers/models/loadModel.ts'], importers: (folder) => folder === 'scene', who: 'web/scene' },
  { files: ['site/folders/index.ts'], importers: (folder) => folder === 'pois', who: 'web/pois' },
  { files: ['video/window/index.ts'], importers: () => false, who: 'the video window\'s entry alone' },
  { files: ['shell/start.ts'], importers: () => false, who: 'the main window\'s entry alone' },
  {
    files: ['fleet/vehicleState.ts', 'fleet/fixAge.ts', 'fleet/telemetry/renderState.ts', 'fleet/vehicles/vehicleTypes.ts'],
    importers: (folder) => folder === 'dives',
    who: 'web/dives',
  },
];

// Directions between features on one floor, beyond what the floors say. Each answers a refusal
// text for an import it forbids, or null.
const DIRECTIONS = [
  ({ from, target }) =>
    from.folder === 'fleet' && target.rel === 'dives/index.ts'
      ? 'web/fleet reaches web/dives only through its recording, replay and coverage sub-entries'
      : null,
  ({ from, target }) =>
    from.folder === 'dives' && target.folder === 'fleet' && ENTRY_NAMES.has(target.rel.slice('fleet/'.length))
      ? "web/dives takes from web/fleet only its listed leaf files, never web/fleet's entry"
      : null,
  ({ from, target }) =>
    from.folder === 'pois' && target.folder === 'site' && ENTRY_NAMES.has(target.rel.slice('site/'.length))
      ? "web/pois reaches web/site only through web/site/folders/, never web/site's entry"
      : null,
  ({ from, target }) =>
    from.rel.startsWith('site/folders/') && target.folder !== 'site' && target.folder !== 'data' && target.folder !== 'shell'
      ? 'web/site/folders/ imports only web/data and web/shell'
      : null,
];

function sourceFiles(dir) {
  return readdirSync(dir, { withFileTypes: true }).flatMap((entry) => {
    const full = path.join(dir, entry.name);
    if (entry.isDirectory()) return entry.name === 'node_modules' ? [] : sourceFiles(full);
    return SOURCE.test(entry.name) ? [full] : [];
  });
}

// The file an import names, as the bundler finds it; the path itself when it names none.
function resolve(from, specifier) {
  const base = path.resolve(path.dirname(from), specifier.replace(/\?.*$/, ''));
  for (const suffix of RESOLVED_SUFFIXES) {
    const candidate = base + suffix;
    if (existsSync(candidate) && statSync(candidate).isFile()) return candidate;
  }
  return base;
}

/** Where a file stands: its path under web/, its folder (null at the top and outside) and its kind. */
function place(root, file) {
  const rel = path.relative(root, file).split(path.sep).join('/');
  const parts = rel.split('/');
  const inside = !rel.startsWith('../') && !path.isAbsolute(rel);
  const folders = parts.slice(1, -1);
  return {
    rel,
    inside,
    folder: inside && parts.length > 1 ? parts[0] : null,
    isTest: TEST_FILE.test(parts.at(-1)),
    inFixture: folders.includes('fixture'),
    inTesting: folders.includes('testing'),
  };
}

function lineOf(text, pos) {
  return text.slice(0, pos).split('\n').length;
}

/** The rule an import from `from` to `target` breaks, or null when it keeps every rule. */
function refusalOf(from, target) {
  if (!target.inside) return null;
  if (target.inTesting && !from.isTest && !from.inFixture && !from.inTesting) {
    return 'testing import: a testing/ folder serves only *.test.* files, fixture/ folders and other testing/ folders';
  }
  if (target.folder === from.folder || target.folder === null) return null;
  if (target.rel.endsWith('.css')) {
    return from.folder === null || from.inFixture
      ? null
      : 'deep import: only the files at the top of web/ and fixture pages load another folder\'s style sheets';
  }
  const toFloor = FLOORS[target.folder];
  if (toFloor === undefined) return `unknown folder: web/${target.folder} stands on no floor; add it to the floor table`;
  if (from.folder !== null) {
    const fromFloor = FLOORS[from.folder];
    if (fromFloor === undefined) return `unknown folder: web/${from.folder} stands on no floor; add it to the floor table`;
    if (toFloor > fromFloor) {
      return `upward import: web/${from.folder} (floor ${fromFloor}) may not import web/${target.folder} (floor ${toFloor})`;
    }
    // A fixture page assembles a screen as the top-level files do; nothing imports it.
    for (const direction of from.inFixture ? [] : DIRECTIONS) {
      const refused = direction({ from, target });
      if (refused) return `direction: ${refused}`;
    }
  }
  const inner = target.rel.slice(target.folder.length + 1);
  if (ENTRY_NAMES.has(inner)) return null;
  if (target.inTesting && inner === 'testing/index.ts') return null;
  const sub = SUB_ENTRIES.find((entry) => entry.files.includes(target.rel));
  if (sub) {
    if (from.folder === null || sub.importers(from.folder)) return null;
    return `sub-entry: web/${target.rel} may be imported by ${sub.who}, not web/${from.folder}`;
  }
  return `deep import: reach web/${target.folder} through its index.ts (or workerSafe.ts, or a listed sub-entry)`;
}

// Tarjan's strongly connected components, iteratively; components of one file count only with a self-import.
function circlesOf(graph) {
  const index = new Map();
  const low = new Map();
  const onStack = new Set();
  const stack = [];
  const circles = [];
  let next = 0;
  for (const start of graph.keys()) {
    if (index.has(start)) continue;
    const work = [[start, 0]];
    index.set(start, next);
    low.set(start, next++);
    stack.push(start);
    onStack.add(start);
    while (work.length > 0) {
      const frame = work.at(-1);
      const [node, i] = frame;
      const edges = graph.get(node);
      if (i < edges.length) {
        frame[1] += 1;
        const to = edges[i];
        if (!index.has(to)) {
          index.set(to, next);
          low.set(to, next++);
          stack.push(to);
          onStack.add(to);
          work.push([to, 0]);
        } else if (onStack.has(to)) {
          low.set(node, Math.min(low.get(node), index.get(to)));
        }
        continue;
      }
      work.pop();
      if (work.length > 0) {
        const parent = work.at(-1)[0];
        low.set(parent, Math.min(low.get(parent), low.get(node)));
      }
      if (low.get(node) !== index.get(node)) continue;
      const component = [];
      let member;
      do {
        member = stack.pop();
        onStack.delete(member);
        component.push(member);
      } while (member !== node);
      if (component.length > 1 || edges.includes(node)) circles.push(component.sort());
    }
  }
  return circles;
}

/**
 * Every refusal (`{ file, line, specifier, rule }`, file relative to root) and every import
 * circle (the files in it, relative to root) under root.
 */
export function checkImports(root) {
  const refusals = [];
  const graph = new Map();
  for (const file of sourceFiles(root)) {
    const text = readFileSync(file, 'utf8');
    const from = place(root, file);
    const edges = [];
    graph.set(from.rel, edges);
    for (const { fileName: specifier, pos } of ts.preProcessFile(text, true, true).importedFiles) {
      if (!specifier.startsWith('.')) continue;
      const resolved = resolve(file, specifier);
      const target = place(root, resolved);
      if (target.inside && SOURCE.test(resolved)) edges.push(target.rel);
      const rule = refusalOf(from, target);
      if (rule) refusals.push({ file: from.rel, line: lineOf(text, pos), specifier, rule });
    }
  }
  for (const edges of graph.values()) {
    for (let i = edges.length - 1; i >= 0; i--) if (!graph.has(edges[i])) edges.splice(i, 1);
  }
  return { refusals, circles: circlesOf(graph) };
}

if (process.argv[1] && fileURLToPath(import.meta.url) === path.resolve(process.argv[1])) {
  const root = path.resolve(process.argv[2] ?? 'web');
  const shown = path.relative(process.cwd(), root) || '.';
  const { refusals, circles } = checkImports(root);
  for (const { file, line, specifier, rule } of refusals) console.error(`${shown}/${file}:${line}: "${specifier}" ${rule}`);
  for (const circle of circles) {
    console.error(`circle: ${circle.length} files import one another round:`);
    for (const file of circle) console.error(`  ${shown}/${file}`);
  }
  if (refusals.length > 0 || circles.length > 0) {
    console.error(`Checking the page's imports failed: ${refusals.length} refused import(s), ${circles.length} circle(s)`);
    process.exit(1);
  }
}
