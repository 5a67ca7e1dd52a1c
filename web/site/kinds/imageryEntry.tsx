import { imageryKindLabels } from '../../layers';
import type { SiteKindEntry } from './siteKindEntry';
import type { SiteImageryRecord } from './siteKindProps';

// The kit has no drawing for a sonar swath: fan lines on the icons' 16-unit grid and stroke.
export const BACKSCATTER_DRAWING = (
  <>
    <path d="M8 13.5L2.5 4.5M8 13.5l5.5-9" />
    <path d="M3.6 6.3c2.8-1.3 6-1.3 8.8 0M5 8.6c1.9-.9 4.1-.9 6 0M6.3 10.8c1.1-.5 2.3-.5 3.4 0" />
  </>
);

function glyphOf(kind: SiteImageryRecord['kind']) {
  if (kind === 'optical_mosaic') return { icone: 'camera' };
  if (kind === 'backscatter_mosaic') return { icone: 'retrodiffusion', dessin: BACKSCATTER_DRAWING };
  return { icone: 'image' };
}

export const imageryEntry: SiteKindEntry<SiteImageryRecord> = {
  kind: 'imagery',
  records: (props) => props.imagery?.records,
  id: (layer) => layer.id,
  contents(layer) {
    return {
      nom: layer.name,
      valeur: null,
      enCours: false,
      libelle: `${layer.name}, ${imageryKindLabels[layer.kind] ?? layer.kind}`,
      glyph: glyphOf(layer.kind),
      visible: layer.visible,
    };
  },
  toggle: (props) => props.imagery?.toggle,
  terrainOf: (layer) => layer.sourceLayerId,
};
