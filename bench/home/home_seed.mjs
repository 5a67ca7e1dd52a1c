// A main page on the real host (serve mode) over a database of many projects, as years of work
// leave it: the home screen benches share it.
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import BetterSqlite3 from 'better-sqlite3';
import { startHost } from '../../tools/harness/host.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { launchChromium } from '../../tools/harness/chromium.mjs';
import { summary } from '../lib/stats.mjs';

export const spread = (xs, digits = 1) => {
  const s = summary(xs);
  return `min ${s.min.toFixed(digits)} / median ${s.median.toFixed(digits)} / max ${s.max.toFixed(digits)}`;
};

const PLACES = ['Reef', 'Harbour', 'Wreck', 'Canyon', 'Pipeline', 'Cable route', 'Seamount', 'Quay wall', 'Outfall', 'Mooring'];
const SEAS = ['Biscay', 'Ligurian', 'North Sea', 'Adriatic', 'Celtic', 'Baltic', 'Aegean', 'Alboran'];
const FORMATS = ['xyz', 'xyz', 'geotiff', 'gebco', 'netcdf', 'emo'];

// `projects` rows (every tenth without data), `thumbnails` of them with a picture on disk,
// `datasets` terrain rows spread over the projects with data.
function seed(home, { projects, thumbnails, datasets }, png) {
  const db = new BetterSqlite3(appFolders(home).database);
  db.pragma('foreign_keys = ON');
  const insertProject = db.prepare(`INSERT INTO projects (id, name, description, created_at, updated_at, center_lat, center_lon,
    bbox_min_lat, bbox_max_lat, bbox_min_lon, bbox_max_lon, thumbnail_path) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)`);
  const insertDataset = db.prepare(`INSERT INTO datasets (id, project_id, name, source_path, format, delimiter, has_header, lon_column,
    lat_column, elevation_column, point_count, created_at) VALUES (?, ?, 'Terrain', ?, ?, 'comma', 1, 0, 1, 2, ?, '2025-01-01T00:00:00.000Z')`);
  const now = Date.now();
  const withData = [];
  let pictures = 0;
  db.transaction(() => {
    for (let i = 0; i < projects; i++) {
      const id = `p${String(i).padStart(4, '0')}`;
      const name = `${PLACES[i % PLACES.length]} ${SEAS[Math.floor(i / PLACES.length) % SEAS.length]} ${i}`;
      const at = new Date(now - i * 19 * 3_600_000).toISOString();
      if (i % 10 === 0) {
        insertProject.run(id, name, '', at, at, null, null, null, null, null, null, null);
        continue;
      }
      const lat = 35 + ((i * 7) % 30) + 0.123;
      const lon = -10 + ((i * 13) % 40) + 0.456;
      const side = 0.01 + (i % 17) * 0.01;
      const thumbnail = pictures < thumbnails ? `projects/${id}/thumbnail.png` : null;
      if (thumbnail) {
        pictures += 1;
        const file = join(appFolders(home).data, thumbnail);
        mkdirSync(dirname(file), { recursive: true });
        writeFileSync(file, png);
      }
      insertProject.run(id, name, `${SEAS[i % SEAS.length]} campaign ${2020 + (i % 6)}`, at, at, lat + side / 2, lon + side / 2, lat, lat + side, lon, lon + side, thumbnail);
      withData.push(id);
    }
    for (let d = 0; d < datasets; d++) {
      const projectId = withData[d % withData.length];
      insertDataset.run(`d${d}`, projectId, `projects/${projectId}/datasets/d${d}/source.xyz`, FORMATS[d % FORMATS.length], 1000 + ((d * 7919) % 250_000));
    }
  })();
  db.close();
}

/** Starts the host and Chromium, lets the page make the schema, seeds it and opens the page again. */
export async function openSeededHome(counts, extraBrowserArgs = []) {
  const host = await startHost();
  const { home } = host;
  const url = host.urls.main;
  const browser = await launchChromium({ args: extraBrowserArgs });
  const close = async () => {
    await browser.close();
    await host.stop();
  };
  try {
    const page = await (await browser.newContext({ viewport: { width: 1280, height: 800 } })).newPage();
    const address = await url;
    await page.goto(address);
    await page.getByText('No projects yet').waitFor();
    // The thumbnail: an 88 px relief-like picture, drawn by the browser.
    const png = Buffer.from(await page.evaluate(async () => {
      const canvas = new OffscreenCanvas(88, 88);
      const g = canvas.getContext('2d');
      const fill = g.createLinearGradient(0, 0, 0, 88);
      fill.addColorStop(0, '#d2be8c');
      fill.addColorStop(1, '#12345e');
      g.fillStyle = fill;
      g.fillRect(0, 0, 88, 88);
      return [...new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer())];
    }));
    seed(home, counts, png);
    await page.reload();
    await page.locator('.home-carte').first().waitFor();
    return { page, address, dbFile: appFolders(home).database, home, close };
  } catch (error) {
    await close();
    throw error;
  }
}
