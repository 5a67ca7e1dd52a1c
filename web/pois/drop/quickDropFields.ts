import type { PoiOrigin, PoiStatus } from '../store/poiRecord';

export type DropKey = 'O' | 'I' | 'M' | 'veille-fond' | 'veille-engin';

const ORIGINS: Readonly<Record<DropKey, PoiOrigin>> = {
  O: 'seabed',
  I: 'vehicle',
  M: 'cockpit',
  'veille-fond': 'seabed',
  'veille-engin': 'vehicle',
};

export const DROP_COLOUR = '#a3acb9';

export interface QuickDropInputs {
  touche: DropKey;
  vehicleId: string | null;
  /** The position sample's time in ms. */
  echantillonMs: number | null | undefined;
  dossierCible: string | null;
  dossiers: readonly { id: string }[];
  maintenant?: number;
}

export interface QuickDropFields {
  vehicleId: string | null;
  origin: PoiOrigin;
  status: PoiStatus;
  recordedAt: string;
  folderId: string | null;
  color: string;
}

/** The fields of a point dropped in one key press: marked for review, at the fix time, in the target folder. */
export function quickDropFields({ touche, vehicleId, echantillonMs, dossierCible, dossiers, maintenant }: QuickDropInputs): QuickDropFields {
  const sample = typeof echantillonMs === 'number' && Number.isFinite(echantillonMs) && echantillonMs > 0 ? echantillonMs : null;
  const folderId = dossierCible !== null && dossiers.some((d) => d.id === dossierCible) ? dossierCible : null;
  return {
    vehicleId,
    origin: ORIGINS[touche],
    status: 'review',
    recordedAt: new Date(sample ?? maintenant ?? Date.now()).toISOString(),
    folderId,
    color: DROP_COLOUR,
  };
}
