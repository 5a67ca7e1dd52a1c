import { poiDisplayColor, poiRowSubtitle, type Poi } from '../../pois';
import type { SiteKindEntry, SitePoiStatus } from './siteKindEntry';

const STATUS_WORDS: Readonly<Record<Exclude<SitePoiStatus, null>, string>> = {
  review: ', to review',
  dismissed: ', dismissed',
  confirmed: ', confirmed',
};

const NO_TYPES: ReadonlyMap<string, { color: string }> = new Map();

export const poiEntry: SiteKindEntry<Poi> = {
  kind: 'poi',
  records: (props) => props.poi?.records,
  id: (poi) => poi.id,
  contents(poi, _all, props) {
    // Rows may come from a bundle made elsewhere: a missing height or name reads as none.
    const e = Number.isFinite(poi.elevation) ? poi.elevation : 0;
    const name = typeof poi.name === 'string' ? poi.name : '';
    const size = Math.abs(e).toFixed(1);
    const valeur = e < 0 ? `${size} m` : `+${e.toFixed(1)} m`;
    const spoken = e < 0 ? `${name}, ${size} m depth` : `${name}, ${e.toFixed(1)} m elevation`;
    const liste = props?.poi?.liste;
    const row = liste?.rows.get(poi.id);
    return {
      nom: name,
      valeur,
      enCours: false,
      libelle: spoken + (poi.status ? STATUS_WORDS[poi.status] : ''),
      glyph: { icone: 'epingle', couleur: poiDisplayColor(poi, liste?.ctx.typesById ?? NO_TYPES) },
      visible: poi.visible,
      statut: poi.status,
      infobulle: row && liste ? poiRowSubtitle(row, liste.ctx) || undefined : undefined,
    };
  },
  reads: (poi, props) => [props.poi?.liste?.rows.get(poi.id), props.poi?.liste?.ctx, props.poi?.toggle],
  toggle: (props) => props.poi?.toggle,
  terrainOf: (poi) => poi.sourceDatasetId,
};
