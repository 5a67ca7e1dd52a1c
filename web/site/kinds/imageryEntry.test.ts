import { describe, expect, it, vi } from 'vitest';
import { BACKSCATTER_DRAWING, imageryEntry } from './imageryEntry';
import { SITE_KIND_ENTRIES } from './index';
import type { SiteImageryRecord } from './siteKindProps';

const layer = (kind: SiteImageryRecord['kind'], visible = true): SiteImageryRecord => ({ id: `i-${kind}`, name: 'Reef 2024', kind, visible, sourceLayerId: 't1' });

describe('the imagery rows of the site list', () => {
  it.each([
    ['optical_mosaic', 'Reef 2024, Optical mosaic', 'camera', false],
    ['raster', 'Reef 2024, Raster', 'image', false],
    ['backscatter_mosaic', 'Reef 2024, Sonar backscatter', 'retrodiffusion', true],
  ] as const)('a %s row speaks "%s" under its own glyph', (kind, libelle, icone, ownDrawing) => {
    const contents = imageryEntry.contents(layer(kind), []);
    expect(contents).toMatchObject({ nom: 'Reef 2024', valeur: null, libelle, visible: true });
    expect(contents.glyph.icone).toBe(icone);
    expect(contents.glyph.dessin === BACKSCATTER_DRAWING).toBe(ownDrawing);
    expect(imageryEntry.contents(layer(kind, false), []).visible).toBe(false);
    expect(imageryEntry.terrainOf!(layer(kind))).toBe('t1');
  });

  it("is listed, reads the window's imagery and switches its eye through the window's toggle", () => {
    expect(SITE_KIND_ENTRIES).toContain(imageryEntry);
    const toggle = vi.fn();
    const records = [layer('raster')];
    expect(imageryEntry.records({ imagery: { records, toggle } })).toBe(records);
    expect(imageryEntry.records({})).toBeUndefined();
    imageryEntry.toggle!({ imagery: { records, toggle } })!('i-raster', false);
    expect(toggle).toHaveBeenCalledWith('i-raster', false);
  });
});
