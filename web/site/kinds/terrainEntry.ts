import { formatCellSize } from '../../terrain';
import type { SiteKindEntry } from './siteKindEntry';
import type { SiteTerrainRecord } from './siteKindProps';

export const terrainEntry: SiteKindEntry<SiteTerrainRecord> = {
  kind: 'terrain',
  records: (props) => props.terrain?.records,
  id: (terrain) => terrain.id,
  contents(terrain) {
    const valeur = formatCellSize(terrain.mesh.resolutionMeters);
    return {
      nom: terrain.name,
      valeur,
      enCours: false,
      libelle: `${terrain.name}, ${valeur}, ${terrain.mesh.pointCount.toLocaleString('en-US')} points`,
      glyph: { icone: 'relief' },
      visible: terrain.visible,
    };
  },
  toggle: (props) => props.terrain?.toggle,
};
