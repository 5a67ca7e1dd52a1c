// The home globe over 500 projects on the real host in Chromium (SwiftShader WebGL), in turn:
// - start: from navigation to the globe handing itself to the screen, and to its first frame;
// - drag: the main thread's time per animation frame while the globe is dragged across, against
//   the same drag over the same page with the globe's frame hidden (what the page costs without it).
// The drag's figure is a frame interval, printed but never a goal: this machine draws in software.
import { sideOrder } from '../lib/alternate.mjs';
import { benchRuns } from '../lib/args.mjs';
import { announceBaseline, reportSamples } from '../lib/bench.mjs';
import { openSeededHome, spread } from './home_seed.mjs';

announceBaseline('the same drag over the same page with the globe\'s frame hidden');

const RUNS = benchRuns(process.env.GLOBE_RUNS, 5);

async function start(page, address) {
  await page.goto(address);
  await page.waitForFunction(() => {
    const b = [...document.querySelectorAll('.home-dock button')].find((x) => x.textContent === 'Draw an area');
    return b && !b.disabled;
  }, null, { timeout: 60_000 });
  const ready = await page.evaluate(() => performance.now());
  const frame = await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => requestAnimationFrame(() => done(performance.now())))));
  return { ready, frame };
}

// Frame times (ms between animation frames) during a scripted drag across the globe.
async function drag(page) {
  await page.evaluate(() => {
    window.__frames = [];
    let last = performance.now();
    const tick = (t) => {
      window.__frames.push(t - last);
      last = t;
      if (window.__frames.length < 100000) window.__tick = requestAnimationFrame(tick);
    };
    window.__tick = requestAnimationFrame(tick);
  });
  await page.mouse.move(700, 400);
  await page.mouse.down();
  for (let i = 0; i < 60; i += 1) await page.mouse.move(700 + i * 6, 400 + Math.sin(i / 6) * 40);
  await page.mouse.up();
  return page.evaluate(() => {
    cancelAnimationFrame(window.__tick);
    return window.__frames.slice(1);
  });
}

const mean = (xs) => xs.reduce((a, b) => a + b, 0) / xs.length;
const home = await openSeededHome({ projects: 500, thumbnails: 100, datasets: 500 });
try {
  const starts = [];
  const globe = [];
  const bare = [];
  for (let run = 0; run < RUNS; run += 1) {
    starts.push(await start(home.page, home.address));
    const withGlobe = async () => globe.push(mean(await drag(home.page)));
    const withoutGlobe = async () => {
      await home.page.evaluate(() => document.querySelector('.home-globe').style.setProperty('visibility', 'hidden'));
      bare.push(mean(await drag(home.page)));
      await home.page.evaluate(() => document.querySelector('.home-globe').style.removeProperty('visibility'));
    };
    for (const side of sideOrder([withGlobe, withoutGlobe], run)) await side();
  }
  console.log(`home globe: 500 projects, 1280 x 800, SwiftShader; ${RUNS} runs in turn (ms)`);
  console.log(`  navigation to the globe handed over: ${spread(starts.map((s) => s.ready))}`);
  console.log(`  navigation to its first frame:       ${spread(starts.map((s) => s.frame))}`);
  reportSamples({
    bench: 'home globe frames',
    figures: [{ figure: 'mean frame interval during a drag', baseline: 'globe frame hidden', samples: { globe, 'globe frame hidden': bare } }],
  });
} finally {
  await home.close();
}
