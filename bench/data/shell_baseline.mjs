// The sqlite3 command-line shell running the statements the page ran, on the same file: the
// baselines both project-load benches compare the page with.
import { execFileSync, spawn } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { join } from 'node:path';

export const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

const sqlText = (value) => (value === null ? 'NULL' : typeof value === 'number' ? String(value) : `'${String(value).replaceAll("'", "''")}'`);
// A statement with its "$N" values written in, as the shell reads it.
export const inlined = ({ query, values }) => `${query.replace(/\$(\d+)/g, (_, n) => sqlText(values[Number(n) - 1]))};`;

// One shell process runs the statements `repeat` times over; the same run with only the pragma
// is taken off for its start-up, and the rest divided by `repeat` (the shell's own timer counts
// whole milliseconds per statement, too coarse for selects of a fraction of one). Medians of `runs`.
export function shellBackToBack(dbFile, statements, folder, { repeat = 20, runs = 11 } = {}) {
  const emptyScript = join(folder, 'empty.sql');
  const repeatedScript = join(folder, 'repeated.sql');
  writeFileSync(emptyScript, 'PRAGMA foreign_keys = ON;\n');
  writeFileSync(repeatedScript, `PRAGMA foreign_keys = ON;\n${Array(repeat).fill(statements.map(inlined).join('\n')).join('\n')}\n`);
  const wall = (file) => {
    const start = performance.now();
    execFileSync('sqlite3', [dbFile, `.read ${file}`], { maxBuffer: 1 << 28 });
    return performance.now() - start;
  };
  const withStatements = [], startUp = [];
  for (let run = 0; run < runs; run++) {
    withStatements.push(wall(repeatedScript));
    startUp.push(wall(emptyScript));
  }
  return Math.max(0, median(withStatements) - median(startUp)) / repeat;
}

// As the page's loads at rest: one running shell is handed the statements after `restMs` of
// idle, and the time runs until the line it prints after the last one arrives. Median of `runs`.
export async function shellAtRest(dbFile, statements, { restMs = 1000, runs = 7 } = {}) {
  const shell = spawn('sqlite3', ['-batch', dbFile], { stdio: ['pipe', 'pipe', 'inherit'] });
  let output = '';
  let waiting = null;
  shell.stdout.on('data', (chunk) => {
    output += chunk;
    if (waiting && output.includes(waiting.mark)) waiting.done();
  });
  const pass = (mark) => new Promise((done) => {
    output = '';
    waiting = { mark, done };
    shell.stdin.write(`${statements.map(inlined).join('\n')}\nSELECT '${mark}';\n`);
  });
  try {
    shell.stdin.write('PRAGMA foreign_keys = ON;\n');
    await pass('warm-up');
    const times = [];
    for (let run = 0; run < runs; run++) {
      await new Promise((resolve) => setTimeout(resolve, restMs));
      const start = performance.now();
      await pass(`done-${run}`);
      times.push(performance.now() - start);
    }
    return median(times);
  } finally {
    shell.stdin.end();
    shell.kill();
  }
}
