import { describe, expect, it } from 'vitest';
import type { CoverageFootprint } from '../../dives/coverage';
import { CoverageTextures, passAlpha } from './CoverageTextures';
import { FIRST_SIDE, MAX_SIDE } from './CoverageRaster';

/** A square footprint of side s metres centred on (x, z). */
function square(x: number, z: number, seq: number, s = 2, connectedToPrev = false): CoverageFootprint {
  const h = s / 2;
  return {
    seq,
    timestampMs: seq * 500,
    corners: [
      [x - h, 0, z - h],
      [x + h, 0, z - h],
      [x + h, 0, z + h],
      [x - h, 0, z + h],
    ],
    connectedToPrev,
  };
}

/** The byte of a channel at the cell holding (x, z). */
const byteAt = (t: CoverageTextures, x: number, z: number, channel: number): number =>
  t.raster.read(Math.floor(x / 0.5), Math.floor(z / 0.5), channel);

describe('coverage alphas', () => {
  it('brightens with each pass up to its ceiling', () => {
    const t = new CoverageTextures();
    const bytes: number[] = [];
    for (let pass = 0; pass < 7; pass++) {
      t.addSample('rov', square(0, 0, pass * 10));
      bytes.push(byteAt(t, 0, 0, 0));
    }
    expect(bytes).toEqual([51, 89, 128, 166, 204, 217, 217]);
    expect(passAlpha(0)).toBe(0);
  });
});

describe('coverage channels', () => {
  it('gives five vehicles four channels, shares the last in white, and frees a removed one', () => {
    const t = new CoverageTextures();
    const versions = [t.colorVersion];
    const ids = ['a', 'b', 'c', 'd', 'e'];
    ids.forEach((id, i) => {
      t.setColor(id, `#00000${i + 1}`);
      versions.push(t.colorVersion);
    });
    expect(ids.map((id) => t.channelOf(id))).toEqual([0, 1, 2, 3, 3]);
    expect(t.channelColors()).toEqual(['#000001', '#000002', '#000003', '#ffffff']);

    t.addSample('d', square(10, 10, 1));
    t.addSample('e', square(10, 10, 1));
    t.addSample('e', square(10, 10, 20));
    expect(byteAt(t, 10, 10, 3)).toBe(89);
    t.addSample('d', square(10, 10, 30));
    t.addSample('d', square(10, 10, 40));
    expect(byteAt(t, 10, 10, 3)).toBe(128);

    t.remove('b');
    versions.push(t.colorVersion);
    t.setColor('f', '#00000f');
    versions.push(t.colorVersion);
    expect(t.channelOf('f')).toBe(1);
    expect(t.channelColors()).toEqual(['#000001', '#00000f', '#000003', '#ffffff']);
    t.setColor('f', '#0000ff');
    versions.push(t.colorVersion);
    for (let i = 1; i < versions.length; i++) expect(versions[i]).toBeGreaterThan(versions[i - 1]);
    // A lone vehicle without a colour leaves its channel to the material's own.
    const u = new CoverageTextures();
    u.addSample('x', square(0, 0, 1));
    expect(u.channelColors()).toEqual([null, null, null, null]);
  });

  it('drops a hidden vehicle from its channel at once and paints it again when shown; a clear falls back to the other', () => {
    const t = new CoverageTextures();
    for (const id of ['a', 'b', 'c', 'd', 'e']) t.setColor(id, '#123456');
    t.addSample('e', square(0, 0, 1));
    t.addSample('d', square(0, 0, 1));
    t.addSample('d', square(0, 0, 10));
    t.addSample('a', square(0, 0, 1));
    expect([byteAt(t, 0, 0, 0), byteAt(t, 0, 0, 3)]).toEqual([51, 89]);

    t.setVisible('a', false);
    t.setVisible('d', false);
    expect([byteAt(t, 0, 0, 0), byteAt(t, 0, 0, 3)]).toEqual([0, 51]);
    t.setVisible('a', true);
    t.setVisible('d', true);
    expect([byteAt(t, 0, 0, 0), byteAt(t, 0, 0, 3)]).toEqual([51, 89]);

    t.clear('d');
    expect(byteAt(t, 0, 0, 3)).toBe(51);
    t.clear('e');
    expect(byteAt(t, 0, 0, 3)).toBe(0);
    // A hidden vehicle's samples still count, and show when it does.
    t.setVisible('a', false);
    t.addSample('a', square(0, 0, 30));
    expect(byteAt(t, 0, 0, 0)).toBe(0);
    t.setVisible('a', true);
    expect(byteAt(t, 0, 0, 0)).toBe(89);
  });
});

describe('coverage raster', () => {
  it('is made around the first write and grows to hold a footprint far away', () => {
    const t = new CoverageTextures();
    expect(t.update().drape).toBeNull();
    t.addSample('rov', square(100, -40, 1));
    const first = t.raster.window!;
    expect([first.width, first.height]).toEqual([FIRST_SIDE, FIRST_SIDE]);
    // Centred on the first cell painted, the footprint's lowest row and column.
    expect([first.minCx + 64, first.minCz + 64]).toEqual([198, -82]);
    const drape = t.update().drape!;
    expect(drape.boundsMin).toEqual([first.minCx * 0.5, first.minCz * 0.5]);
    expect(drape.boundsSize).toEqual([64, 64]);

    t.addSample('rov', square(1300, -40, 10));
    const grown = t.raster.window!;
    expect(grown.width).toBeLessThanOrEqual(MAX_SIDE);
    expect(grown.height).toBe(FIRST_SIDE);
    expect([byteAt(t, 100, -40, 0), byteAt(t, 1300, -40, 0)]).toEqual([51, 51]);
    expect(t.update().drape!.boundsSize).toEqual([grown.width * 0.5, 64]);
  });

  it('follows a 3 km line and paints the earlier cells again from the grid on the way back', () => {
    const t = new CoverageTextures();
    let seq = 0;
    for (let x = 0; x <= 3000; x += 1) t.addSample('rov', square(x, 0, seq++, 2, true));
    let w = t.raster.window!;
    expect(w.width).toBe(MAX_SIDE);
    expect(byteAt(t, 3000, 0, 0)).toBe(51);
    expect(byteAt(t, 10, 0, 0)).toBe(0);
    expect(t.raster.contains(20, 0)).toBe(false);
    // Back on a lane 20 m over: the first lane is painted again as the raster comes back over it.
    for (let x = 3000; x >= 0; x -= 1) t.addSample('rov', square(x, 20, seq++, 2, true));
    w = t.raster.window!;
    expect(w.width).toBe(MAX_SIDE);
    expect([byteAt(t, 10, 0, 0), byteAt(t, 10, 20, 0), byteAt(t, 500, 0, 0)]).toEqual([51, 51, 51]);
  });
});

describe('coverage history', () => {
  const lawnmower = (n: number, offset = 0): CoverageFootprint[] =>
    Array.from({ length: n }, (_, i) => square(offset + (i % 50), Math.floor(i / 50) * 3, i, 2, i % 50 !== 0));

  it('paints live samples that arrive during a sliced load after the history, in arrival order', async () => {
    const history = lawnmower(500);
    const live = [square(0, 100, 1000), square(10, 100, 1001, 2, true)];
    const reference = new CoverageTextures();
    reference.loadHistory('rov', history);
    for (const f of live) reference.addSample('rov', f);

    const t = new CoverageTextures();
    const loading = t.loadHistoryInSlices('rov', history);
    for (const f of live) t.addSample('rov', f);
    expect(byteAt(t, 0, 100, 0)).toBe(0);
    await loading;
    expect(byteAt(t, 5, 100, 0)).toBe(51);
    expect(t.raster.window).toEqual(reference.raster.window);
    expect(t.raster.data).toEqual(reference.raster.data);
  });

  it('gives the same bytes sliced and in one go, and a clear during the load cancels it', async () => {
    const history = lawnmower(2000);
    const whole = new CoverageTextures();
    whole.loadHistory('rov', history);
    const sliced = new CoverageTextures();
    await sliced.loadHistoryInSlices('rov', history);
    expect(sliced.raster.data).toEqual(whole.raster.data);
    expect(whole.raster.data.some((b) => b > 0)).toBe(true);

    const cancelled = new CoverageTextures();
    const loading = cancelled.loadHistoryInSlices('rov', history);
    cancelled.clear('rov');
    await loading;
    expect(cancelled.update().drape).toBeNull();
    cancelled.addSample('rov', square(0, 0, 1));
    // Loaded while hidden, painted once shown.
    const hidden = new CoverageTextures();
    hidden.setVisible('rov', false);
    hidden.loadHistory('rov', history);
    expect(hidden.update().drape).toBeNull();
    hidden.setVisible('rov', true);
    expect(hidden.raster.data).toEqual(whole.raster.data);
    expect(byteAt(cancelled, 0, 0, 0)).toBe(51);
    expect(byteAt(cancelled, 20, 3, 0)).toBe(0);
  });
});

describe('coverage uploads', () => {
  it('uploads only the rows a footprint changed, once per change, and answers the same tick when nothing did', () => {
    const t = new CoverageTextures();
    t.addSample('rov', square(0, 0, 1));
    const first = t.update();
    const texture = first.drape!.texture;
    expect(texture.updateRanges).toEqual([]);
    const version = texture.version;

    t.addSample('rov', square(5, 5, 10, 1.5));
    const w = t.raster.window!;
    const tick = t.update();
    expect(tick).toBe(first);
    expect(texture.version).toBe(version + 1);
    const rows = texture.updateRanges.map((r) => Math.floor(r.start / 4 / w.width)).sort((a, b) => a - b);
    expect(rows).toEqual([0, 1, 2].map((i) => 8 + i - w.minCz));
    for (const r of texture.updateRanges) {
      expect((r.start / 4) % w.width).toBe(8 - w.minCx);
      expect(r.count).toBe(3 * 4);
    }
    expect(t.update()).toBe(tick);
    expect(texture.version).toBe(version + 1);
  });
});
