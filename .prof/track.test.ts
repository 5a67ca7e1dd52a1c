import { readFileSync } from 'node:fs';
import { it } from 'vitest';
import { gridWgs84Points } from '../web/terrain/readers/gridFromPoints';
import { readXyzPoints } from '../web/terrain/readers/textPoints';
it('x', () => {
  const p = readXyzPoints(readFileSync('tests/fixtures/terrain/xyz/track.xyz', 'utf8'), 'comma', true, { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, 'depth');
  const g = gridWgs84Points(p, 't');
  let valid = 0; for (const v of g.elevations) if (v === v) valid++;
  console.log(p.xs.length, g.width, g.height, valid, g.elevations[g.elevations.length - 1], g.elevations[0]);
});
