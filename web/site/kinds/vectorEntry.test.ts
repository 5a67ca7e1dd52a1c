import { describe, expect, it, vi } from 'vitest';
import { SITE_KIND_ENTRIES } from './index';
import type { SiteVectorRecord } from './siteKindProps';
import { vectorEntry } from './vectorEntry';

const layer = (geometryType: SiteVectorRecord['geometryType'], count: number, visible = true): SiteVectorRecord => ({
  id: `v-${geometryType}`, name: 'Cables', geometryType, features: new Array(count).fill({}), color: '#3c8be8', visible, sourceLayerId: 't1',
});

describe('the shapefile rows of the site list', () => {
  it.each([
    ['point', 1, '1 point', 'Cables, Points, 1 point'],
    ['point', 3, '3 points', 'Cables, Points, 3 points'],
    ['polyline', 1, '1 line', 'Cables, Lines, 1 line'],
    ['polyline', 12000, '12,000 lines', 'Cables, Lines, 12,000 lines'],
    ['polygon', 1, '1 polygon', 'Cables, Polygons, 1 polygon'],
    ['polygon', 0, '0 polygons', 'Cables, Polygons, 0 polygons'],
  ] as const)('%s × %i reads "%s" and speaks "%s"', (type, count, valeur, libelle) => {
    expect(vectorEntry.contents(layer(type, count), [])).toEqual({
      nom: 'Cables', valeur, enCours: false, libelle, glyph: { icone: 'vecteur', couleur: '#3c8be8' }, visible: true,
    });
  });

  it("is listed, reads the window's shapefiles, lies on its terrain and switches its eye through the window's toggle", () => {
    expect(SITE_KIND_ENTRIES).toContain(vectorEntry);
    const toggle = vi.fn();
    const records = [layer('polyline', 2, false)];
    expect(vectorEntry.records({ vector: { records, toggle } })).toBe(records);
    expect(vectorEntry.records({})).toBeUndefined();
    expect(vectorEntry.contents(records[0], records).visible).toBe(false);
    expect(vectorEntry.terrainOf!(records[0])).toBe('t1');
    vectorEntry.toggle!({ vector: { records, toggle } })!('v-polyline', true);
    expect(toggle).toHaveBeenCalledWith('v-polyline', true);
  });
});
