// The home screen's coverage query over 500 projects and 2,000 terrains: through the page (the
// bridge's SQL plug-in on the real host) against one running sqlite3 shell handed the same query,
// each after 0.5 s idle, in turn. The shell is timed by its own `.timer` and by the wall time to
// its answer, as the shell at rest is timed for the project load.
import { spawn } from 'node:child_process';
import { performance } from 'node:perf_hooks';
import { openSeededHome } from '../home/home_seed.mjs';
import { benchRuns } from '../lib/args.mjs';
import { runBench } from '../lib/bench.mjs';
import { median, summary } from '../lib/stats.mjs';

const RUNS = benchRuns(process.env.COVERAGE_RUNS, 15);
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
  const shellTimer = [];
  let rows = 0;
  const pageSide = async () => {
    const measured = await home.page.evaluate(async (query) => {
      await new Promise((resolve) => setTimeout(resolve, 500));
      const started = performance.now();
      const result = await window.__VELMORA_IPC__.invoke('plugin:sql|select', { db: 'sqlite:velmora3.db', query, values: [] });
      return { ms: performance.now() - started, rows: result.length };
    }, QUERY);
    rows = measured.rows;
    return measured.ms;
  };
  const shellSide = async () => {
    await idle();
    const { wallMs, timerMs } = await shell.pass();
    shellTimer.push(timerMs);
    return wallMs;
  };
  await runBench({
    bench: 'coverage query, 500 projects, 2,000 terrains',
    runs: RUNS,
    figures: [{
      figure: 'one query after 0.5 s idle',
      baseline: 'sqlite3 shell, wall to answer',
      sides: [{ name: 'page (bridge + SQL plug-in)', run: pageSide }, { name: 'sqlite3 shell, wall to answer', run: shellSide }],
    }],
  });
  shell.close();
  const t = summary(shellTimer);
  console.log(`${rows} rows; sqlite3 shell, its .timer real: ${t.min.toFixed(2)} / ${t.median.toFixed(2)} / ${t.max.toFixed(2)} ms (whole ms)`);
  if (median(shellTimer) === 0) console.log('  the .timer reads 0 ms: the wall time is the baseline');
} finally {
  await home.close();
}
