// Regenerates captureLogo.png from the title bar logo's outlines: ink letters
// #f2f2f5 and the brand orange, each with a thin dark halo so the stamp reads on
// light and dark scenes alike. Needs rsvg-convert (Debian librsvg2-bin).
//   node web/scene/capture/logo/makeCaptureLogo.mjs
import { execFileSync } from 'node:child_process';
import { writeFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { createElement } from 'react';
import { renderToStaticMarkup } from 'react-dom/server';
import { createServer } from 'vite';

const here = fileURLToPath(new URL('.', import.meta.url));
const web = fileURLToPath(new URL('../../..', import.meta.url));
const INK = '#f2f2f5';
const ORANGE = '#ff6600';
const HALO = 'rgba(6, 6, 10, 0.75)';
const HALO_WIDTH = 14; // in the logo's 164-unit-high box
const OUTPUT_WIDTH = 640;

const server = await createServer({ root: web, logLevel: 'error', server: { middlewareMode: true }, appType: 'custom' });
try {
  const { Logo } = await server.ssrLoadModule('/shell/kit/Logo.tsx');
  const markup = renderToStaticMarkup(createElement(Logo, { hauteur: 164 }));
  const [, width, height] = markup.match(/viewBox="0 0 (\d+) (\d+)"/);
  const pad = HALO_WIDTH / 2;
  const svg = markup
    .replace(/ (class|role|aria-label|width|height)="[^"]*"/g, '')
    .replace(/viewBox="[^"]*"/, `xmlns="http://www.w3.org/2000/svg" viewBox="${-pad} ${-pad} ${+width + 2 * pad} ${+height + 2 * pad}"`)
    .replace('fill="currentColor"', `fill="${INK}"`)
    .replace('fill="var(--orange-marque)"', `fill="${ORANGE}"`)
    .replaceAll('<path ', `<path stroke="${HALO}" stroke-width="${HALO_WIDTH}" stroke-linejoin="round" paint-order="stroke" `);
  const svgFile = `${here}captureLogo.svg`;
  writeFileSync(svgFile, svg);
  execFileSync('rsvg-convert', ['-w', String(OUTPUT_WIDTH), '-o', `${here}captureLogo.png`, svgFile]);
  execFileSync('rm', [svgFile]);
} finally {
  await server.close();
}
