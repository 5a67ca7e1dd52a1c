// The home screen's coverage query over 500 projects and 2,000 terrains: through the page (the
// bridge's SQL plug-in on the real host) against one running sqlite3 shell handed the same query,
// each after 0.5 s idle, in turn. The shell is timed by its own `.timer` and by the wall time to
// its answer, as the shell at rest is timed for the project load.
import { spawn } from 'node:child_process';
import { median, openSeededHome, spread } from '../home/home_seed.mjs';

const RUNS = Number(process.env.COVERAGE_RUNS ?? 15);
const QUERY = 'SELECT project_id, format, COUNT(*) AS nombre, SUM(point_count) AS points FROM datasets GROUP BY project_id, format';
const idle = () => new Promise((resolve) => setTimeout(resolve, 500));

function openTimedShell(dbFile) {
  const shell = spawn('sqlite3', ['-batch', dbFile], { stdio: ['pipe', 'pipe', 'inherit'] });
  let output = '';
  let waiting = null;
  shell.stdout.on('data', (chunk) => {
    output += chunk;
    const timer = /Run Time: real ([\d.]+)/.exec(output);
    if (waiting && output.includes(waiting.mark) && timer) {
      waiting.done({ wallMs: performance.now() - waiting.start, timerMs: Number(timer[1]) * 1000 });
      waiting = null;
    }
  });
  let count = 0;
  const pass = () => new Promise((done) => {
    const mark = `pass-${count++}-done`;
    output = '';
    waiting = { mark, start: performance.now(), done };
    // The mark is printed with the timer off, so the only timer line is the query's.
    shell.stdin.write(`.timer on\n${QUERY};\n.timer off\nSELECT '${mark}';\n`);
  });
  shell.stdin.write('PRAGMA foreign_keys = ON;\n');
  return { pass, close: () => { shell.stdin.end(); shell.kill(); } };
}

const home = await openSeededHome({ projects: 500, thumbnails: 100, datasets: 2000 });
try {
  const shell = openTimedShell(home.dbFile);
  await shell.pass();
  const page = [];
  const shellWall = [];
  const shellTimer = [];
  let rows = 0;
  for (let run = 0; run < RUNS; run++) {
    const measured = await home.page.evaluate(async (query) => {
      await new Promise((resolve) => setTimeout(resolve, 500));
      const started = performance.now();
      const result = await window.__VELMORA_IPC__.invoke('plugin:sql|select', { db: 'sqlite:velmora3.db', query, values: [] });
      return { ms: performance.now() - started, rows: result.length };
    }, QUERY);
    page.push(measured.ms);
    rows = measured.rows;
    await idle();
    const { wallMs, timerMs } = await shell.pass();
    shellWall.push(wallMs);
    shellTimer.push(timerMs);
  }
  shell.close();
  const ratios = page.map((ms, i) => ms / shellWall[i]);
  console.log(`coverage query: 500 projects, 2,000 terrains, ${rows} rows; ${RUNS} pairs, each after 0.5 s idle (ms)`);
  console.log(`  page (bridge + SQL plug-in):    ${spread(page, 2)}`);
  console.log(`  sqlite3 shell, wall to answer:  ${spread(shellWall, 2)}`);
  console.log(`  sqlite3 shell, its .timer real: ${spread(shellTimer, 2)} (whole ms)`);
  console.log(`  ratio page / shell wall:        ${spread(ratios, 2)}`);
  console.log(`  median page / median .timer:    ${median(shellTimer) > 0 ? (median(page) / median(shellTimer)).toFixed(2) + 'x' : 'timer reads 0 ms'}`);
} finally {
  await home.close();
}
