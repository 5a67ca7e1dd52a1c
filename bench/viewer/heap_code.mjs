// Two heap snapshots of the opening bench (SNAPSHOTS=dir), side by side: the heap by node type,
// the scripts loaded with their functions, and V8's code objects (machine code, bytecode,
// feedback) by the script and function they belong to. Tells V8 compiling the same functions
// further apart from new code made per opening (a script evaluated again, eval, new Function).
//   node --max-old-space-size=8000 bench/viewer/heap_code.mjs a.heapsnapshot b.heapsnapshot
import { readFileSync } from 'node:fs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('none (two heap snapshots of the opening bench compared)');

const short = (url) => url.replace(/\?.*$/, '').replace(/^.*\//, '').replace(/-[A-Za-z0-9_]{8}\.js$/, '.js');

function read(file) {
  const s = JSON.parse(readFileSync(file, 'utf8'));
  const meta = s.snapshot.meta;
  const nf = meta.node_fields.length;
  const ef = meta.edge_fields.length;
  const [types, edgeTypes] = [meta.node_types[0], meta.edge_types[0]];
  const { nodes: N, edges: E, strings: str } = s;
  const count = N.length / nf;
  const first = new Uint32Array(count + 1);
  for (let i = 0, e = 0; i < count; i++) {
    first[i] = e;
    e += N[i * nf + 4] * ef;
    first[i + 1] = e;
  }
  const type = (i) => types[N[i * nf]];
  const name = (i) => str[N[i * nf + 1]];
  const size = (i) => N[i * nf + 3];
  function* edges(i) {
    for (let e = first[i]; e < first[i + 1]; e += ef) {
      const t = edgeTypes[E[e]];
      yield [t === 'element' || t === 'hidden' ? '#' : str[E[e + 1]], E[e + 2] / nf];
    }
  }
  const isCode = (i) => type(i) === 'code';
  const isFunctionInfo = (i) => isCode(i) && name(i).startsWith('system / SharedFunctionInfo');
  const isScript = (i) => isCode(i) && name(i).startsWith('system / Script');
  const scriptLabel = (sc) => {
    if (sc === undefined) return '(no script)';
    const url = short(name(sc).replace('system / Script', '').trim());
    if (url) return url;
    for (const [edge, to] of edges(sc)) if (edge === 'source') return `(no url) ${JSON.stringify(name(to).slice(0, 40))}`;
    return '(no url)';
  };

  // Each code object belongs to the first function that reaches it: bytecode and scope data from
  // the function's shared info, machine code and feedback from its closures.
  const owner = new Int32Array(count).fill(-1);
  const scriptOf = new Map();
  const claim = (from, fn, depth) => {
    for (const [, to] of edges(from)) {
      if (!isCode(to) || isFunctionInfo(to) || isScript(to) || owner[to] !== -1) continue;
      owner[to] = fn;
      if (depth < 4) claim(to, fn, depth + 1);
    }
  };
  const scripts = new Map();
  const functions = new Map();
  for (let i = 0; i < count; i++) {
    if (isScript(i)) scripts.set(scriptLabel(i), (scripts.get(scriptLabel(i)) ?? 0) + 1);
    if (!isFunctionInfo(i)) continue;
    owner[i] = i;
    for (const [edge, to] of edges(i)) if (edge === 'script') scriptOf.set(i, to);
    const label = scriptLabel(scriptOf.get(i));
    functions.set(label, (functions.get(label) ?? 0) + 1);
    claim(i, i, 0);
  }
  for (let i = 0; i < count; i++) {
    if (type(i) !== 'closure') continue;
    for (const [edge, to] of edges(i)) if (edge === 'shared') claim(i, to, 0);
  }

  const byType = new Map();
  const byKind = new Map();
  const byScript = new Map();
  const byFunction = new Map();
  const add = (map, key, bytes) => map.set(key, (map.get(key) ?? 0) + bytes);
  for (let i = 0; i < count; i++) {
    add(byType, type(i), size(i));
    if (!isCode(i)) continue;
    add(byKind, name(i).replace(/^system \/ /, '').replace(/ \/.*$/, ''), size(i));
    const fn = owner[i];
    const script = fn === -1 ? '(no function)' : scriptLabel(scriptOf.get(fn));
    add(byScript, script, size(i));
    add(byFunction, fn === -1 ? script : `${script} ${name(fn).replace(/^system \/ SharedFunctionInfo( \/ )?/, '') || '(anonymous)'}`, size(i));
  }
  return { byType, byKind, byScript, byFunction, scripts, functions };
}

const [a, b] = process.argv.slice(2, 4).map(read);
const mb = (x) => (x / 1048576).toFixed(3).padStart(8);
function table(title, key, rows, unit = mb) {
  console.log(title);
  const keys = new Set([...a[key].keys(), ...b[key].keys()]);
  const lines = [...keys].map((k) => [k, a[key].get(k) ?? 0, b[key].get(k) ?? 0]);
  lines.sort((x, y) => Math.abs(y[2] - y[1]) - Math.abs(x[2] - x[1]) || y[2] - x[2]);
  for (const [k, x, y] of lines.slice(0, rows)) console.log(`  ${unit(x)} ${unit(y)} ${y - x >= 0 ? '+' : '-'}${unit(Math.abs(y - x)).trim()}  ${k}`);
}
const n = (x) => String(x).padStart(8);
table('heap by node type, MB', 'byType', 14);
table('code objects by kind, MB', 'byKind', 8);
table('code objects by script, MB', 'byScript', 12);
table('code objects by function, MB', 'byFunction', 20);
table('scripts loaded (count)', 'scripts', 20, n);
table('functions by script (count)', 'functions', 12, n);
