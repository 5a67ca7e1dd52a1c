// CPU time of the browser's processes, for figures that a shared machine's waits do not move:
// every thread's time on a CPU (ns, from schedstat), summed per kind of Chromium process
// (gpu-process holds SwiftShader's drawing, renderer the page) under the given ancestor.
import { readdirSync, readFileSync } from 'node:fs';

function read(file) {
  try {
    return readFileSync(file, 'utf8');
  } catch {
    return null;
  }
}

/** Every process below `root`, with its Chromium `--type` ("browser" when none). */
export function descendants(root = process.pid) {
  const parent = new Map();
  for (const name of readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    const stat = read(`/proc/${name}/stat`);
    // The command name may hold spaces: fields after its closing parenthesis.
    if (stat) parent.set(Number(name), Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[1]));
  }
  const below = (pid) => {
    for (let p = parent.get(pid); p !== undefined && p > 1; p = parent.get(p)) if (p === root) return true;
    return false;
  };
  return [...parent.keys()].filter(below).map((pid) => {
    // Chromium rewrites its command line as one string with spaces.
    const type = /--type=([\w-]+)/.exec(read(`/proc/${pid}/cmdline`) ?? '')?.[1] ?? 'browser';
    return { pid, type };
  });
}

/** The CPU time of every thread of `pid` so far, ns; 0 once it is gone. */
export function cpuNs(pid) {
  let total = 0;
  let tasks = [];
  try {
    tasks = readdirSync(`/proc/${pid}/task`);
  } catch {
    return 0;
  }
  for (const t of tasks) total += Number((read(`/proc/${pid}/task/${t}/schedstat`) ?? '0').split(' ')[0]);
  return total;
}

/** Each GPU and renderer process below `root` with its CPU time so far (ns). */
export function snapshot(root = process.pid) {
  return new Map(descendants(root).filter((p) => p.type === 'gpu-process' || p.type === 'renderer').map((p) => [p.pid, { type: p.type, ns: cpuNs(p.pid) }]));
}

/** CPU time (ms) between two snapshots by kind, over the processes in both (a page closed in between counts for nothing). */
export function cpuBetween(a, b) {
  const out = { gpu: 0, renderer: 0 };
  for (const [pid, { type, ns }] of b) {
    const was = a.get(pid);
    if (was) out[type === 'gpu-process' ? 'gpu' : 'renderer'] += (ns - was.ns) / 1e6;
  }
  return out;
}
