import { describe, expect, it } from 'vitest';
import { createEnuProjector } from '../../geo';
import { MarkerHighlights } from './markerHighlights';
import { MarkerRecords, packColour } from './markerRecords';
import type { PoiInput } from './poiInput';

const here = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });
const there = createEnuProjector({ lon: 5.01, lat: 43, elevation: 0 });

const point = (id: string, over: Partial<PoiInput> = {}): PoiInput => ({
  id,
  latitude: 43,
  longitude: 5,
  elevation: -95,
  terrainElevation: -100,
  color: '#ff8800',
  visible: true,
  name: id,
  review: false,
  dismissed: false,
  ...over,
});

describe('MarkerRecords', () => {
  it('places a marker with its seabed, exaggerated, and knows whether it floats', () => {
    const r = new MarkerRecords();
    r.upsert(point('a'), here, 2);
    r.upsert(point('b', { elevation: -100 }), here, 2);
    r.upsert(point('c', { terrainElevation: null }), here, 2);
    const [a, b, c] = ['a', 'b', 'c'].map((id) => r.slotOf(id));
    expect(r.y[a]).toBeCloseTo(-190, 3);
    expect(r.seabedY[a]).toBeCloseTo(-200, 3);
    expect([r.offSeabed[a], r.offSeabed[b], r.offSeabed[c]]).toEqual([1, 0, 0]);
    expect(Number.isNaN(r.seabedY[c])).toBe(true);
    expect(r.colour[a]).toBe(0xff8800);
  });

  it('changes nothing for an unchanged entry and re-places on a new projector or exaggeration', () => {
    const r = new MarkerRecords();
    r.upsert(point('a'), here, 1);
    const v = r.version;
    expect(r.upsert(point('a'), here, 1)).toBe(false);
    expect(r.version).toBe(v);
    const x = r.x[0];
    expect(r.upsert(point('a'), there, 1)).toBe(true);
    expect(r.x[0]).not.toBeCloseTo(x, 0);
    const y = r.y[0];
    r.upsert(point('a'), there, 3);
    expect(r.y[0]).toBeCloseTo(3 * y, 6);
  });

  it('doubles from 256 and keeps every marker findable after removals', () => {
    const r = new MarkerRecords();
    expect(r.capacity).toBe(256);
    for (let i = 0; i < 600; i++) r.upsert(point(`p${i}`, { elevation: -i }), here, 1);
    expect(r.capacity).toBe(1024);
    for (let i = 0; i < 600; i += 3) r.remove(`p${i}`);
    expect(r.count).toBe(400);
    for (let i = 1; i < 600; i += 3) expect(r.y[r.slotOf(`p${i}`)]).toBeCloseTo(-i, 3);
    expect(r.slotOf('p0')).toBe(-1);
  });

  it('synchroniser keeps a marker whose terrain has no frame and removes one not listed', () => {
    const r = new MarkerRecords();
    r.upsert(point('kept', { elevation: -10 }), here, 1);
    r.upsert(point('gone'), here, 1);
    const frames = new Map([['ready', { projector: here, exaggeration: 1 }]]);
    r.synchroniser(
      [
        { poi: point('kept', { elevation: -50 }), layerId: 'loading' },
        { poi: point('new'), layerId: 'ready' },
      ],
      (id) => frames.get(id),
    );
    expect(r.ids.slice(0, r.count).sort()).toEqual(['kept', 'new']);
    expect(r.y[r.slotOf('kept')]).toBeCloseTo(-10, 3);
  });

  it.each([
    ['#00ff7f', 0x00ff7f],
    ['00FF7F', 0x00ff7f],
    ['not a colour', 0xffffff],
  ])('packs %s', (text, packed) => expect(packColour(text)).toBe(packed));
});

describe('MarkerHighlights', () => {
  it('a choice with the same members, or a repeated setter, changes no version', () => {
    const h = new MarkerHighlights();
    h.setChoice(new Set(['a', 'b']));
    const v = h.version;
    h.setChoice(new Set(['b', 'a']));
    h.setSelected(null);
    h.setFilter(null);
    h.setClustering(true);
    expect(h.version).toBe(v);
    h.setChoice(new Set(['a']));
    expect(h.version).toBe(v + 1);
  });

  it('highlights selected, chosen and hovered points and filters the shown ones', () => {
    const h = new MarkerHighlights();
    h.setSelected('s');
    h.setHover('h');
    h.setChoice(new Set(['c']));
    expect(['s', 'h', 'c', 'x'].map((id) => h.isHighlighted(id))).toEqual([true, true, true, false]);
    h.setFilter(new Set(['s']));
    expect([h.passes('s'), h.passes('x')]).toEqual([true, false]);
    h.setLayerVisible(false);
    expect(h.passes('s')).toBe(false);
  });
});
