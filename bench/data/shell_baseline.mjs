// The sqlite3 command-line shell running the statements the page ran, on the same file: the
// baselines both project-load benches compare the page with.
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { median } from '../lib/stats.mjs';

export { median };

// A value as SQL text, for scripts the shell reads.
export const sqlText = (value) => (value === null ? 'NULL' : typeof value === 'number' ? String(value) : `'${String(value).replaceAll("'", "''")}'`);
// A statement with its "$N" values written in, as the shell reads it.
const inlined = ({ query, values }) => `${query.replace(/\$(\d+)/g, (_, n) => sqlText(values[Number(n) - 1]))};`;

// Back to back: one shell process runs the statements `repeat` times over; the same run with only
// the pragma is taken off for its start-up, and the rest divided by `repeat` (the shell's own
// timer counts whole milliseconds per statement, too coarse for selects of a fraction of one).
// Each call of the returned function is one such measurement, in ms a pass.
export function shellPasses(dbFile, statements, folder, repeat) {
  const emptyScript = join(folder, 'empty.sql');
  const repeatedScript = join(folder, 'repeated.sql');
  writeFileSync(emptyScript, 'PRAGMA foreign_keys = ON;\n');
  writeFileSync(repeatedScript, `PRAGMA foreign_keys = ON;\n${Array(repeat).fill(statements.map(inlined).join('\n')).join('\n')}\n`);
  const wall = (file) => {
    const start = performance.now();
    execFileSync('sqlite3', [dbFile, `.read ${file}`], { maxBuffer: 1 << 28 });
    return performance.now() - start;
  };
  return () => {
    const withStatements = wall(repeatedScript);
    return Math.max(0, withStatements - wall(emptyScript)) / repeat;
  };
}

// At rest: one running shell is handed the statements, and the time runs until the line it prints
// after the last one arrives. `pass()` measures one such pass, after the caller's idle time.
export async function openShell(dbFile, statements) {
  const shell = spawn('sqlite3', ['-batch', dbFile], { stdio: ['pipe', 'pipe', 'inherit'] });
  let output = '';
  let waiting = null;
  let count = 0;
  shell.stdout.on('data', (chunk) => {
    output += chunk;
    if (waiting && output.includes(waiting.mark)) {
      waiting.done();
      waiting = null;
    }
  });
  const text = statements.map(inlined).join('\n');
  const pass = () => new Promise((done) => {
    const mark = `pass-${count++}-done`;
    output = '';
    const start = performance.now();
    waiting = { mark, done: () => done(performance.now() - start) };
    shell.stdin.write(`${text}\nSELECT '${mark}';\n`);
  });
  shell.stdin.write('PRAGMA foreign_keys = ON;\n');
  await pass(); // warms it up
  return { pass, close: () => { shell.stdin.end(); shell.kill(); } };
}
