// Typing in the point panel's Comment with 10,000 points in the project, the real window (home,
// project window, site list, scene) from the host in serve mode in Chromium: the page thread's
// script time per keystroke, from the key's input event until the commit and the scene push have
// run and two frames have passed, against the same keystrokes in a project of 10 points in the
// same run. Each side keeps its own page open; the sides alternate. A second figure times the same
// two frames with no key, which the scene and the list cost whether or not anyone types.
// Run: node bench/pois/panel_typing.bench.mjs   (--runs N)
import { execFileSync } from 'node:child_process';
import { launchChromiumServer } from '../../tools/harness/chromium.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';

const KEYS = 'wall ok ';
const quote = (text) => `'${String(text).replaceAll("'", "''")}'`;

function seed(database, id, name, count) {
  const at = new Date().toISOString();
  const rows = [`INSERT INTO projects (id, name, description, created_at, updated_at) VALUES (${quote(id)}, ${quote(name)}, '', ${quote(at)}, ${quote(at)});`];
  for (let i = 0; i < count; i += 1) {
    const lat = 43 + (i % 100) * 0.0002;
    const lon = 5 + Math.floor(i / 100) * 0.0002;
    rows.push(
      'INSERT INTO pois (id, project_id, name, comment, latitude, longitude, elevation, vertical_mode, vertical_offset, tags, color, visible, created_at, updated_at) ' +
        `VALUES (${quote(`${id}-${i}`)}, ${quote(id)}, ${quote(`POI ${String(i + 1).padStart(3, '0')}`)}, '', ${lat}, ${lon}, -20, 'absolute', 0, '[]', '#3b82f6', 1, ${quote(at)}, ${quote(at)});`,
    );
  }
  execFileSync('sqlite3', [database], { input: `BEGIN;\n${rows.join('\n')}\nCOMMIT;\n` });
}

const host = await startHost();
const chromium = await launchChromiumServer();
try {
  // The home screen makes the database; the projects go in while no window reads them.
  const first = await chromium.browser.newContext({ viewport: { width: 1400, height: 900 } });
  const opener = await first.newPage();
  await opener.goto(await host.urls.main);
  await opener.locator('.home-carte, .etat-vide').first().waitFor();
  const database = appFolders(host.home).database;
  seed(database, 'typing-10k', 'Typing 10000', 10_000);
  seed(database, 'typing-10', 'Typing 10', 10);
  await first.close();

  async function openSide(name) {
    const context = await chromium.browser.newContext({ viewport: { width: 1400, height: 900 } });
    const page = await context.newPage();
    page.on('pageerror', (e) => console.error(`${name}: page error:`, e.message));
    await page.goto(await host.urls.main);
    await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).first().dblclick();
    await page.locator('.visionneuse:not([data-ouverture])').waitFor({ timeout: 180_000 });
    await page.getByRole('complementary', { name: 'Site' }).getByRole('treeitem', { name: /^POI \d+/ }).first().click();
    const comment = page.locator('.poi-panneau:not([hidden])').getByRole('textbox', { name: 'Comment' });
    await comment.click();
    const cdp = await context.newCDPSession(page);
    await cdp.send('Performance.enable');
    const scriptSeconds = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'ScriptDuration').value;
    const settle = () => page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(done))));
    // Let the opening's own work (scene upload, list, writers) end first.
    await page.waitForTimeout(3000);
    await settle();
    return {
      /** Mean script ms per keystroke over one pass of KEYS. */
      async pass() {
        let total = 0;
        for (const key of KEYS) {
          const before = await scriptSeconds();
          await page.keyboard.press(key === ' ' ? 'Space' : key);
          await settle();
          total += (await scriptSeconds()) - before;
        }
        return (total * 1000) / KEYS.length;
      },
      /** The same two frames with no key: what the scene and the list cost a keystroke's wait anyway. */
      async idle() {
        let total = 0;
        for (let i = 0; i < KEYS.length; i += 1) {
          const before = await scriptSeconds();
          await settle();
          total += (await scriptSeconds()) - before;
        }
        return (total * 1000) / KEYS.length;
      },
    };
  }

  const large = await openSide('Typing 10000');
  const small = await openSide('Typing 10');
  // Each figure: the 10,000-point page against the 10-point one doing the same.
  const bySize = (figure, baseline, measure) => ({
    figure,
    baseline,
    warmup: 1,
    sides: [
      { name: '10,000 points', run: () => measure(large) },
      { name: baseline, run: () => measure(small) },
    ],
  });
  await runBench({
    bench: 'point panel typing',
    runs: 9,
    figures: [
      bySize('comment keystroke, page script ms', 'the same keystrokes, 10 points', (side) => side.pass()),
      bySize('two frames and no key, page script ms', 'the same wait, 10 points', (side) => side.idle()),
    ],
  });
} finally {
  await chromium.close?.();
  await host.stop();
}
