import path from 'node:path';
import { build } from 'vite';
await build({ configFile: false, logLevel: 'silent', build: { outDir: '/tmp/tilerprof', lib: { entry: path.resolve('bench/terrain/tiler_entry.ts'), formats: ['es'], fileName: 'tiler' }, minify: false } });
const t = await import('/tmp/tilerprof/tiler.js');
const grid = t.seamountGrid(4000);
for (let i = 0; i < 2; i++) { const s = performance.now(); t.tileElevationGrid(grid, undefined, { meta() {}, chunk() {} }); console.log(performance.now() - s); }
