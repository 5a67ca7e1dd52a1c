import path from 'node:path';
import { build } from 'vite';
await build({ configFile: false, logLevel: 'silent', build: { outDir: '/tmp/xyzprof', lib: { entry: path.resolve('bench/terrain/readers_entry.ts'), formats: ['es'], fileName: 'r' }, minify: false } });
const r = await import('/tmp/xyzprof/r.js');
let text = '';
const n = 2000;
const rows = [];
for (let row = 0; row < n; row++) { let b = ''; for (let c = 0; c < n; c++) b += `${(-28.5 + c * 0.0005).toFixed(6)} ${(37.2 + row * 0.0005).toFixed(6)} ${(-4500 + Math.sin(c) * 100).toFixed(2)}\n`; rows.push(b); }
text = rows.join('');
const m = { lonColumn: 0, latColumn: 1, elevationColumn: 2 };
for (let i = 0; i < 3; i++) {
  let t = performance.now(); const p = r.readXyzPoints(text, 'space', false, m); const a = performance.now() - t;
  t = performance.now(); r.gridWgs84Points(p, 'x'); const b = performance.now() - t;
  console.log('read', a.toFixed(0), 'grid', b.toFixed(0));
}
