// The opacity drag on two 4096² mosaics: 60 opacity changes over one second, the compositor's
// script time per rebuild (the rebuild and its texture's upload through three) against the bare
// work in the same page (the two layer canvases drawn onto one canvas of the composite's size and
// uploaded once through three). Chromium with SwiftShader; the sides alternate.
//   node bench/layers/imagery_opacity.bench.mjs [--runs N]
import path from 'node:path';
import { launchChromium, scenePageHtml, servePageBench } from '../lib/pageBench.mjs';
import { runBench } from '../lib/bench.mjs';

const entry = path.resolve(import.meta.dirname, 'imagery_opacity_page.ts');
const { url, server } = await servePageBench('imagery-opacity', scenePageHtml(entry));
const browser = await launchChromium();
const page = await browser.newPage();
await page.goto(url);
await page.waitForFunction(() => 'bench' in window);
const limit = await page.evaluate(() => window.bench.maxTextureSize);
const drags = [];

try {
  await runBench({
    bench: 'imagery opacity drag',
    runs: 5,
    figures: [
      {
        figure: `rebuild of two 4096² layers (composite ${Math.min(8192, limit)} px)`,
        baseline: 'bare draw and upload',
        sides: [
          {
            name: 'compositor',
            run: async () => {
              const drag = await page.evaluate(() => window.bench.ours());
              drags.push(drag);
              return drag.perRebuild;
            },
          },
          { name: 'bare draw and upload', run: async () => (await page.evaluate(() => window.bench.bare())).perRebuild },
        ],
      },
    ],
  });
  for (const drag of drags) console.log(`drag: ${drag.rebuilds} rebuilds in ${drag.frames} frames`);
} finally {
  await browser.close();
  server.close();
}
