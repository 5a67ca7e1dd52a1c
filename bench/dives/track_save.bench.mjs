// Saving a six-hour dive (21,600 samples, no video): `saveRecordedDive` against its bare baseline,
// one `dbInsertTrace` of the same JSON plus `dbDeleteCheckpointSession`, in real SQLite through
// the host in serve mode, Chromium; sides alternate, several runs.
// Run: node bench/dives/track_save.bench.mjs   (TRACK_RUNS=7 by default)
import { fmt, openTrackBench, sixHourSamples, stats } from './trackBenchPage.mjs';
import { sideOrder } from '../lib/alternate.mjs';
import { announceBaseline } from '../lib/bench.mjs';

announceBaseline('one dbInsertTrace of the same JSON plus dbDeleteCheckpointSession, in the same page');

const RUNS = Number(process.env.TRACK_RUNS ?? 7);
const bench = await openTrackBench('track-save');
try {
  const { page, measure } = bench;
  const projectId = await page.evaluate(async () => (await window.__dives.data.createProject('Save bench', '')).id);
  // The samples are built in Node and handed over before timing: the page holds them as the recorder would.
  const timed = async (side, run) => {
    await page.evaluate((s) => (window.__samples = s), sixHourSamples(1_770_000_000_000 + run * 86_400_000));
    return measure(() =>
      page.evaluate(
        async ({ side, projectId, run }) => {
          const { dives, data } = window.__dives;
          const samples = window.__samples;
          if (side === 'saveRecordedDive') {
            await dives.saveRecordedDive(projectId, null, `Dive ${run}`, samples, null, () => {});
          } else {
            await data.dbInsertTrace({ id: crypto.randomUUID(), project_id: projectId, vehicle_id: null, name: `Bare ${run}`, points: JSON.stringify(samples), video_path: null, video_offset_ms: null, video_source_kind: null });
            await data.dbDeleteCheckpointSession(crypto.randomUUID());
          }
        },
        { side, projectId, run },
      ),
    );
  };
  // Warm-up: JIT and the database's page cache.
  await timed('bare', -1);
  await timed('saveRecordedDive', -2);
  const figures = { saveRecordedDive: { task: [], host: [] }, bare: { task: [], host: [] } };
  for (let run = 0; run < RUNS; run++) {
    for (const side of sideOrder(['saveRecordedDive', 'bare'], run)) {
      const { task, host } = await timed(side, run);
      figures[side].task.push(task);
      figures[side].host.push(host);
    }
  }
  console.log(`Saving a 6-hour dive (21,600 samples), ${RUNS} runs per side, min / median / max ms`);
  for (const measureName of ['task', 'host']) {
    const ours = stats(figures.saveRecordedDive[measureName]);
    const base = stats(figures.bare[measureName]);
    console.log(`${measureName === 'task' ? 'page task time' : 'host CPU      '}  saveRecordedDive ${fmt(ours)}  bare ${fmt(base)}  ratio ${(ours.median / base.median).toFixed(2)}x`);
  }
} finally {
  await bench.close();
}
