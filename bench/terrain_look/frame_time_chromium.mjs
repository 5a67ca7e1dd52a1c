// Frame time of the terrain material against MeshStandardMaterial in headless Chromium on
// SwiftShader. Run: node bench/terrain_look/frame_time_chromium.mjs [runs] [frames]
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { execSync } from 'node:child_process';
import { buildFrameBench } from './frame_bundle.mjs';
import { printFrameFigures } from './frame_figures.mjs';

const runs = Number(process.argv[2]) || 3;
const frames = Number(process.argv[3]) || 200;
const tmp = mkdtempSync(path.join(os.tmpdir(), 'velmora-frame-bench-'));
process.on('exit', () => rmSync(tmp, { recursive: true, force: true }));
const bundle = path.join(tmp, 'frame.js');
await buildFrameBench(bundle);
const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM_PATH ?? execSync('command -v chromium', { shell: '/bin/sh' }).toString().trim(),
  headless: true,
  args: ['--disable-gpu', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--window-size=1280,720'],
});
const results = [];
for (let k = 0; k < runs; k += 1) {
  const page = await browser.newPage({ viewport: { width: 1280, height: 720 } });
  await page.setContent('<!doctype html><body style="margin:0"></body>');
  await page.addScriptTag({ content: readFileSync(bundle, 'utf8') });
  results.push(await page.evaluate((n) => window.runFrameBench(n), frames));
  await page.close();
}
await browser.close();
printFrameFigures('Chromium, SwiftShader, 1280x720', results);
