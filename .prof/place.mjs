import path from 'node:path';
import { build } from 'vite';
import { writeFileSync } from 'node:fs';
writeFileSync('.prof/place_entry.ts', `export { GridPlacer } from '../web/terrain/tiler/gridPlacer'; export { seamountGrid } from '../bench/terrain/benchGrid';`);
await build({ configFile: false, logLevel: 'silent', build: { outDir: '/tmp/placeprof', lib: { entry: path.resolve('.prof/place_entry.ts'), formats: ['es'], fileName: 'p' }, minify: false } });
const t = await import('/tmp/placeprof/p.js');
const grid = t.seamountGrid(2000);
const xyz = new Float32Array(3 * 4e6), h = new Float32Array(4e6);
for (let i = 0; i < 5; i++) { const s = performance.now(); const p = new t.GridPlacer(grid, { lon: -27.5, lat: 38.2, elevation: 0 }); p.placeAll(grid.elevations, xyz, h); console.log(performance.now() - s); }
