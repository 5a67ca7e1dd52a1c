import type { SiteKindEntry } from './siteKindEntry';
import type { SiteModelRecord } from './siteKindProps';

export const modelEntry: SiteKindEntry<SiteModelRecord> = {
  kind: 'model',
  records: (props) => props.model?.records,
  id: (model) => model.id,
  contents(model) {
    // Rows may come from a bundle made elsewhere: a missing height reads as 0.
    const e = Number.isFinite(model.elevation) ? model.elevation : 0;
    const size = Math.abs(e).toFixed(1);
    return {
      nom: model.name,
      valeur: e < 0 ? `${size} m` : `+${e.toFixed(1)} m`,
      enCours: false,
      libelle: e < 0 ? `${model.name}, ${size} m depth` : `${model.name}, ${e.toFixed(1)} m elevation`,
      glyph: { icone: 'cube' },
      visible: model.visible,
    };
  },
  toggle: (props) => props.model?.toggle,
  terrainOf: (model) => model.sourceLayerId,
};
