import type { SiteFamilyKey, SiteKind } from '../folders/kinds';
import type { SiteRef } from '../folders/siteRef';
import type { SiteItemContents } from '../kinds/siteKindEntry';

/** The viewer's selection as the list hands it back: {type, id}, or {type} for the two special rows. */
export interface SiteSelection {
  type: string;
  id?: string;
}

/** One item as a row shows it. */
export interface SiteItem extends SiteItemContents {
  cle: string;
  sel: SiteSelection;
  /** null for the seabed and forecast rows. */
  ref: SiteRef | null;
  onVisible?: (visible: boolean) => void;
  /** Normalised name, made once per build for the search. */
  normalise: string;
}

export interface SiteItems {
  parKind: ReadonlyMap<SiteKind, readonly SiteItem[]>;
  contexte: SiteItem | null;
  houle: SiteItem | null;
}

export type SiteContainer = { sorte: 'dossier'; id: string } | { sorte: 'famille'; famille: SiteFamilyKey };

interface RowBase {
  cle: string;
  niveau: number;
  conteneur: SiteContainer | null;
}

export interface HeaderBase extends RowBase {
  ouvert: boolean;
  /** Index just past the block. */
  fin: number;
  /** Its collapse path. */
  chemin: string;
}

export type SiteRow =
  | (RowBase & { sorte: 'espace'; hauteur: number })
  | (HeaderBase & { sorte: 'dossier'; id: string; parentId: string | null; compte: number; nom: string })
  | (HeaderBase & { sorte: 'sorte'; dossierId: string; kind: SiteKind; compte: number })
  | (HeaderBase & { sorte: 'famille'; famille: SiteFamilyKey; compte: number })
  | (HeaderBase & { sorte: 'groupe'; compte: number; couleur?: string })
  | (RowBase & { sorte: 'element'; ref: SiteRef | null; item: SiteItem })
  | (RowBase & { sorte: 'aide'; texte: string; lien?: 'effacer-filtres' | 'types-points' })
  | (RowBase & { sorte: 'outils'; hauteur: number });

export type SiteHeaderRow = Extract<SiteRow, { ouvert: boolean }>;

export const isHeader = (row: SiteRow): row is SiteHeaderRow =>
  row.sorte === 'dossier' || row.sorte === 'sorte' || row.sorte === 'famille' || row.sorte === 'groupe';

export interface HeaderCount {
  n: number;
  /** The total, while a filter hides some. */
  of?: number;
}

export interface EyeTally {
  shown: number;
  hidden: number;
}
