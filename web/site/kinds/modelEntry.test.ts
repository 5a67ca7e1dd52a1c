import { describe, expect, it } from 'vitest';
import { siteItemCount } from '../rows/buildSiteItems';
import { modelEntry } from './modelEntry';
import type { SiteModelRecord } from './siteKindProps';

const model = (over: Partial<SiteModelRecord> = {}): SiteModelRecord => ({ id: 'm1', name: 'Manifold', elevation: -42.46, visible: true, sourceLayerId: 't1', ...over });

describe('the model rows of the site list', () => {
  it.each([
    [{}, '42.5 m', 'Manifold, 42.5 m depth'],
    [{ elevation: 3.04, visible: false }, '+3.0 m', 'Manifold, 3.0 m elevation'],
    [{ elevation: 0 }, '+0.0 m', 'Manifold, 0.0 m elevation'],
    [{ elevation: Number.NaN }, '+0.0 m', 'Manifold, 0.0 m elevation'],
  ])('%o reads %s and speaks "%s"', (fields, valeur, libelle) => {
    const record = model(fields);
    expect(modelEntry.contents(record, [record])).toEqual({ nom: 'Manifold', valeur, enCours: false, libelle, glyph: { icone: 'cube' }, visible: record.visible });
  });

  it('lies on its terrain, takes the eye handler and counts in the panel', () => {
    const toggle = () => undefined;
    const kinds = { model: { records: [model(), model({ id: 'm2', sourceLayerId: null })], toggle } };
    expect(modelEntry.terrainOf!(kinds.model.records[1])).toBe(null);
    expect(modelEntry.toggle!(kinds)).toBe(toggle);
    expect(siteItemCount({ kinds })).toBe(2);
  });
});
