import type { ReactNode } from 'react';
import type { SiteKind } from '../folders/kinds';
import type { SiteKindProps } from './siteKindProps';

export interface SiteGlyph {
  icone: string;
  couleur?: string;
  /** A drawing of the kind's own, on the icons' grid, where the kit has none. */
  dessin?: ReactNode;
}

export type SitePoiStatus = 'review' | 'dismissed' | 'confirmed' | null;

/** What one item row shows and says. */
export interface SiteItemContents {
  nom: string;
  valeur: string | null;
  /** A spinner stands before the value. */
  enCours: boolean;
  libelle: string;
  glyph: SiteGlyph;
  /** null: the row has no eye. */
  visible: boolean | null;
  statut?: SitePoiStatus;
  infobulle?: string;
}

/** One kind of site item: where its records are and how a row shows one. */
export interface SiteKindEntry<R = any> {
  kind: SiteKind;
  /** undefined while the window holds no list of this kind. */
  records(props: SiteKindProps): readonly R[] | undefined;
  id(record: R): string;
  contents(record: R, all: readonly R[], props?: SiteKindProps): SiteItemContents;
  /**
   * What a row reads besides its record, for kinds whose rows read only that: an unchanged record
   * with unchanged values keeps its row, so one edit among thousands builds one row.
   */
  reads?(record: R, props: SiteKindProps): readonly unknown[];
  /** The name other texts use, where it differs from the row's. */
  nomDansTextes?(record: R, all: readonly R[]): string;
  toggle?(props: SiteKindProps): ((id: string, visible: boolean) => void) | undefined;
  /** The terrain the item lies on. */
  terrainOf?(record: R): string | null;
}
