import { diveLabel, formatDiveDuration } from '../../dives';
import type { SiteKindEntry } from './siteKindEntry';
import type { SiteDiveRecord } from './siteKindProps';

const vehicleCount = (n: number) => `${n} ${n === 1 ? 'vehicle' : 'vehicles'}`;

// A dive is recorded, never shown or hidden as a whole: its row has no eye.
export const diveEntry: SiteKindEntry<SiteDiveRecord> = {
  kind: 'plongee',
  records: (props) => props.plongees?.records,
  id: (dive) => dive.id,
  contents(dive) {
    const nom = diveLabel(dive);
    const valeur = formatDiveDuration(dive.finMs - dive.debutMs);
    return {
      nom,
      valeur,
      enCours: false,
      libelle: `${nom}, ${valeur}, ${vehicleCount(dive.vehicleIds.length)}`,
      glyph: { icone: 'trace' },
      visible: null,
    };
  },
};
