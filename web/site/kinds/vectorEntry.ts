import { vectorGeometryLabels } from '../../layers';
import type { SiteKindEntry } from './siteKindEntry';
import type { SiteVectorRecord } from './siteKindProps';

const WORDS: Record<SiteVectorRecord['geometryType'], [string, string]> = {
  point: ['point', 'points'],
  polyline: ['line', 'lines'],
  polygon: ['polygon', 'polygons'],
};

/** "1 line", "12 polygons". */
export function vectorCountText(layer: Pick<SiteVectorRecord, 'geometryType' | 'features'>): string {
  const n = layer.features.length;
  const [one, many] = WORDS[layer.geometryType] ?? ['feature', 'features'];
  return `${n.toLocaleString('en-US')} ${n === 1 ? one : many}`;
}

export const vectorEntry: SiteKindEntry<SiteVectorRecord> = {
  kind: 'vector',
  records: (props) => props.vector?.records,
  id: (layer) => layer.id,
  contents(layer) {
    const valeur = vectorCountText(layer);
    return {
      nom: layer.name,
      valeur,
      enCours: false,
      libelle: `${layer.name}, ${vectorGeometryLabels[layer.geometryType] ?? layer.geometryType}, ${valeur}`,
      glyph: { icone: 'vecteur', couleur: layer.color },
      visible: layer.visible,
    };
  },
  toggle: (props) => props.vector?.toggle,
  terrainOf: (layer) => layer.sourceLayerId,
};
