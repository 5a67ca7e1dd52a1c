import type { SiteKind } from '../folders/kinds';
import type { SiteRef } from '../folders/siteRef';
import type { FolderSnapshot, SiteDive, SiteFolder } from '../folders/types';
import type { SiteAddKey } from '../kinds/kindFacts';
import type { SiteKindProps } from '../kinds/siteKindProps';
import type { SiteSelection } from '../rows/types';

/** What the site controller needs of the points' controller. */
export interface PoiControllerHost {
  folders: readonly SiteFolder[];
  /** Chosen point ids. */
  choice: readonly string[];
  setChoice(ids: string[]): void;
  reload(): Promise<unknown> | void;
  /** Spread into the list before the site controller's own. */
  listProps?: Record<string, unknown>;
  /** One bulk change with its own undo. */
  apply(ids: string[], change: { visible?: boolean }): unknown;
  onPoisDelete?: (ids: string[]) => void;
}

/** A point as filing needs it. */
export interface SitePoiRecord {
  id: string;
  name?: string;
  folderId: string | null;
  visible?: boolean;
}

export type AjoutActifFlags = Partial<Record<'poi' | 'measurement' | 'terrain' | 'imagery' | 'vector' | 'model' | 'ctd', boolean>>;

export interface SiteControllerProps {
  projectId: string;
  org?: PoiControllerHost;
  pois?: readonly SitePoiRecord[];
  setPois?: (update: (pois: readonly SitePoiRecord[]) => SitePoiRecord[]) => void;
  plongees?: readonly SiteDive[];
  /** Each kind's records, toggle, delete without asking and duplicate. */
  kinds: SiteKindProps;
  selection: SiteSelection | null;
  choisir?: (selection: SiteSelection) => void;
  fermerInspecteur?: () => void;
  confirm: (titre: string, message: string, libelle: string, faire: () => void) => void;
  announce: (texte: string) => void;
  supprimerPois?: (ids: string[]) => Promise<unknown>;
  countPoiAttachments?: (ids: string[]) => Promise<number>;
  getPoiTargetFolder?: (projectId: string) => string | null;
  setPoiTargetFolder?: (projectId: string, folderId: string | null) => void;
  focusPois?: (ids: string[]) => void;
  allerDansSite?: (selection: SiteSelection) => void;
  ajouterAuSite?: (key: SiteAddKey) => void;
  ajoutActif?: AjoutActifFlags;
}

export interface FilingPair {
  ref: SiteRef;
  folderId: string | null;
}

export type SiteUndoAction =
  | { sorte: 'placements'; avant: FilingPair[] }
  | { sorte: 'nom'; id: string; nom: string }
  | { sorte: 'place'; id: string; parentId: string | null; sortOrder: number }
  | { sorte: 'placer'; id: string; parentId: string | null; avantId: string | null }
  | { sorte: 'restaurer'; instantane: FolderSnapshot }
  | { sorte: 'supprimer'; id: string }
  | { sorte: 'degrouper'; id: string };

export interface SiteUndoStep {
  texte: string;
  defaire: SiteUndoAction[];
  refaire: SiteUndoAction[];
}

export type CaptureKind = Exclude<SiteKind, 'plongee'>;
