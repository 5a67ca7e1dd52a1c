// What the list needs of the points' list model; the points side's model has these fields.

export interface SitePoiGroup {
  cle: string;
  titre: string;
  ids: readonly string[];
  /** How many of its points are hidden. */
  caches: number;
  niveau: number;
  couleur?: string;
  enfants?: readonly SitePoiGroup[];
}

export interface SitePoiFamily {
  /** Every point, in list order. */
  tous: readonly { id: string }[];
  groupes: readonly SitePoiGroup[];
  /** null: the points are not grouped. */
  groupBy: string | null;
  /** Points kept by the search text and the chips. */
  retenus: ReadonlySet<string>;
  /** Points kept by the chips alone. */
  retenusPastilles: ReadonlySet<string>;
  lentille: boolean;
  pastilles: boolean;
  hauteurOutils: number;
  aide: 'filtre' | 'types' | null;
  typesDisponibles?: boolean;
}
