// CPU time of processes and their threads, read from /proc (Linux), for benches that ask who
// else was busy while they timed something.
import { execFileSync } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

// utime + stime, in ms, from a /proc stat line (the name in parentheses may hold blanks)
const statMs = (line) => {
  const fields = line.slice(line.lastIndexOf(')') + 2).split(' ');
  return (Number(fields[11]) + Number(fields[12])) * 10;
};

/** Pids whose command line matches the pattern (pgrep -f), none when nothing does. */
export function pidsMatching(pattern) {
  try {
    return execFileSync('pgrep', ['-f', pattern]).toString().trim().split('\n').map(Number);
  } catch {
    return [];
  }
}

/** The CPU time of whole processes, in ms; a process gone since counts nothing. */
export function processesCpuMs(pids) {
  let sum = 0;
  for (const pid of pids) {
    try {
      sum += statMs(readFileSync(`/proc/${pid}/stat`, 'utf8'));
    } catch {}
  }
  return sum;
}

// Chromium's process kind from its command line: browser, renderer, gpu-process, utility:<service>
function kindOf(pid, hostName) {
  const cmd = readFileSync(`/proc/${pid}/cmdline`, 'utf8');
  if (cmd.split('\0')[0].includes(hostName)) return 'host';
  const kind = /--type=([a-z-]+)/.exec(cmd)?.[1] ?? 'browser';
  const service = /--utility-sub-type=([a-zA-Z.]+)/.exec(cmd)?.[1];
  return service ? `${kind}:${service.split('.').pop()}` : kind;
}

/**
 * The CPU time of every thread of Chromium's processes and the host's, in ms, keyed
 * "<process kind> <thread name>" (numbered threads of one pool summed as "name#").
 */
export function threadsCpuMs(hostName = 'velmora3-test-host') {
  const out = new Map();
  for (const pid of pidsMatching(`chromium|${hostName}`)) {
    try {
      const kind = kindOf(pid, hostName);
      for (const tid of readdirSync(`/proc/${pid}/task`)) {
        const line = readFileSync(`/proc/${pid}/task/${tid}/stat`, 'utf8');
        const name = line.slice(line.indexOf('(') + 1, line.lastIndexOf(')')).replace(/[0-9]+$/, '#');
        const key = `${kind} ${name}`;
        out.set(key, (out.get(key) ?? 0) + statMs(line));
      }
    } catch {}
  }
  return out;
}
