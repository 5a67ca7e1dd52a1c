// @vitest-environment node
import { readFileSync } from 'node:fs';
import { describe, expect, it } from 'vitest';
import { readGeoTiffGrid } from './geoTiffGrid';
import { decoderPool } from './tileDecoders';
import { decodeTileJob, type TileJob } from './tileDecoding';

type Behaviour = 'answers' | 'errors at start' | 'never answers' | 'answers late' | 'dies after one';

// A decoder worker as the pool sees one, behaving as told; the counts are shared by all it makes.
const seen = { made: 0, ended: 0, posted: 0 };
class DecoderWorker extends EventTarget {
  private answers = 0;
  constructor(private readonly behaviour: Behaviour) {
    super();
    seen.made += 1;
    // a missing script is reported after the constructor returns
    if (behaviour === 'errors at start') setTimeout(() => this.dispatchEvent(new Event('error')), 5);
  }
  postMessage(job: TileJob): void {
    seen.posted += 1;
    if (this.behaviour === 'errors at start' || this.behaviour === 'never answers') return;
    if (this.behaviour === 'dies after one' && this.answers++ > 0) {
      setTimeout(() => this.dispatchEvent(new Event('error')), 5);
      return;
    }
    const delay = this.behaviour === 'answers late' ? 200 : 0;
    void decodeTileJob(job).then(({ reply }) => setTimeout(() => this.dispatchEvent(new MessageEvent('message', { data: reply })), delay));
  }
  terminate(): void {
    seen.ended += 1;
  }
}

const fixture = (file: string) => new Uint8Array(readFileSync(new URL(`../../../tests/fixtures/terrain/geotiff/${file}`, import.meta.url))).buffer;
const heights = (grid: { elevations: Float32Array }) => Array.from(grid.elevations, (v) => (Number.isNaN(v) ? 'NaN' : v));

describe('decoder workers that cannot do their job', () => {
  it.each([
    { behaviour: 'answers' as const },
    { behaviour: 'errors at start' as const },
    { behaviour: 'never answers' as const },
    // its answers come after the time-out has taken the jobs back, and are dropped
    { behaviour: 'answers late' as const },
    { behaviour: 'dies after one' as const },
  ])('a worker that $behaviour: the read finishes with the heights of a one-thread read', async ({ behaviour }) => {
    for (const file of ['layout_deflate_tiled.tif', 'flat_100km.tif', 'slope_100km.tif']) {
      Object.assign(seen, { made: 0, ended: 0, posted: 0 });
      const alone = await readGeoTiffGrid(fixture(file), file);
      const pooled = await readGeoTiffGrid(fixture(file), file, true, false, () => decoderPool(2, () => new DecoderWorker(behaviour) as unknown as Worker, 40));
      expect(heights(pooled)).toEqual(heights(alone));
      expect(seen.made).toBe(2);
      expect(seen.posted).toBeGreaterThan(0);
      await new Promise((done) => setTimeout(done, 0));
      expect(seen.ended).toBe(2);
    }
  });

  it('decodes on this thread when no worker can be made, and mixes with the workers that start', async () => {
    const file = 'layout_deflate_tiled.tif';
    const alone = heights(await readGeoTiffGrid(fixture(file), file));
    const refused = () => {
      throw new Error('Workers are refused here');
    };
    expect(heights(await readGeoTiffGrid(fixture(file), file, true, false, () => decoderPool(3, refused)))).toEqual(alone);
    let made = 0;
    const mixed = () => new DecoderWorker(made++ === 0 ? 'never answers' : 'answers') as unknown as Worker;
    expect(heights(await readGeoTiffGrid(fixture(file), file, true, false, () => decoderPool(3, mixed, 40)))).toEqual(alone);
  });
});
