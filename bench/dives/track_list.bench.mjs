// The opening's track list: `listTraces` of a project holding 20 stored six-hour tracks (432,000
// samples) and one unsaved six-hour session to recover (4,320 checkpoint rows of 5 samples),
// against its bare baseline in the same page: `dbSelectTraceCheckpoints`, `JSON.parse` of each row,
// one `dbInsertTrace` of the joined points, `dbDeleteCheckpointSession`, `dbSelectTraces` and
// `JSON.parse` of each track's points. Recovery consumes the session, so each run and side has a
// project of its own, written straight into the host's database file before the timing starts.
// Real SQLite through the host in serve mode, Chromium; sides alternate, several runs.
// Run: node bench/dives/track_list.bench.mjs   (TRACK_RUNS=4 by default)
import BetterSqlite3 from 'better-sqlite3';
import { fmt, openTrackBench, sixHourSamples, stats } from './trackBenchPage.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('the same selects, parses, insert and delete called bare, in the same page');

const RUNS = Number(process.env.TRACK_RUNS ?? 4);
const TRACKS = 20;
const bench = await openTrackBench('track-list');
try {
  const { page, measure, databaseFile } = bench;
  const sides = ['listTraces', 'bare'];
  const projects = await page.evaluate(async (count) => {
    const ids = [];
    for (let i = 0; i < count; i++) ids.push((await window.__dives.data.createProject(`List bench ${i}`, '')).id);
    return ids;
  }, (RUNS + 1) * sides.length);

  const db = new BetterSqlite3(databaseFile);
  const track = db.prepare("INSERT INTO rov_traces (id, project_id, name, points, created_at) VALUES (?, ?, ?, ?, ?)");
  const checkpoint = db.prepare(
    "INSERT INTO rov_trace_checkpoints (id, project_id, vehicle_id, session_id, seq, first_timestamp_ms, points, created_at) VALUES (?, ?, NULL, ?, ?, ?, ?, 'now')",
  );
  projects.forEach((projectId, p) => {
    db.transaction(() => {
      for (let t = 0; t < TRACKS; t++) {
        const points = JSON.stringify(sixHourSamples(1_770_000_000_000 + t * 86_400_000));
        track.run(`${projectId}-t${t}`, projectId, `Dive ${t}`, points, new Date(1_770_000_000_000 + t * 1000).toISOString());
      }
      const session = sixHourSamples(1_780_000_000_000 + p * 86_400_000);
      const sessionId = crypto.randomUUID();
      for (let seq = 0; seq < session.length / 5; seq++) {
        checkpoint.run(crypto.randomUUID(), projectId, sessionId, seq, session[0].timestamp, JSON.stringify(session.slice(seq * 5, seq * 5 + 5)));
      }
    })();
  });
  db.close();

  const timed = (side, projectId) =>
    measure(() =>
      page.evaluate(
        async ({ side, projectId }) => {
          const { dives, data } = window.__dives;
          let listed;
          if (side === 'listTraces') {
            listed = await dives.listTraces(projectId);
          } else {
            const rows = await data.dbSelectTraceCheckpoints(projectId);
            const points = rows.flatMap((r) => JSON.parse(r.points));
            await data.dbInsertTrace({ id: rows[0].session_id, project_id: projectId, vehicle_id: null, name: 'Recovered', points: JSON.stringify(points), video_path: null, video_offset_ms: null, video_source_kind: null });
            await data.dbDeleteCheckpointSession(rows[0].session_id);
            listed = (await data.dbSelectTraces(projectId)).map((r) => ({ ...r, points: JSON.parse(r.points) }));
          }
          if (listed.length !== 21 || listed.reduce((n, t) => n + t.points.length, 0) !== 21 * 21_600) throw new Error(`${side}: unexpected listing`);
        },
        { side, projectId },
      ),
    );

  // Warm-up: JIT and the database's page cache.
  await timed('bare', projects[0]);
  await timed('listTraces', projects[1]);
  const figures = { listTraces: { task: [], host: [] }, bare: { task: [], host: [] } };
  let next = 2;
  for (let run = 0; run < RUNS; run++) {
    for (const side of sideOrder(sides, run)) {
      const { task, host } = await timed(side, projects[next++]);
      figures[side].task.push(task);
      figures[side].host.push(host);
    }
  }
  console.log(`Listing 20 six-hour tracks and recovering one six-hour session, ${RUNS} runs per side, min / median / max ms`);
  for (const measureName of ['task', 'host']) {
    const ours = stats(figures.listTraces[measureName]);
    const base = stats(figures.bare[measureName]);
    console.log(`${measureName === 'task' ? 'page task time' : 'host CPU      '}  listTraces ${fmt(ours)}  bare ${fmt(base)}  ratio ${(ours.median / base.median).toFixed(2)}x`);
  }
} finally {
  await bench.close();
}
