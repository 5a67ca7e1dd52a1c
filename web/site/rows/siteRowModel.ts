import type { SiteFolder } from '../folders/types';
import type { SiteRef } from '../folders/siteRef';
import { isHeader, type EyeTally, type HeaderCount, type SiteRow } from './types';

export const ROW_HEIGHT = 32;
export const ROW_GAP = 2;

/** What the building pass leaves for lookups made on first use. */
export interface RowModelSources {
  rows: SiteRow[];
  parent: Int32Array;
  comptes: Map<string, HeaderCount>;
  yeux: Map<string, EyeTally>;
  titres: Map<string, string>;
  refsSous: Map<string, () => { shown: SiteRef[]; all: SiteRef[] }>;
  sousChemins: Map<string, () => string[]>;
  chemins: () => string[];
  rangs: () => Map<string, number>;
  /** Paths, then header keys, above an item or folder key, outermost first. */
  above: (key: string) => { chemins: string[]; entetes: string[] } | null;
  dossierDe: (key: string) => string | null;
  nomDe: (key: string) => string | null;
  dossiersEnOrdre: readonly SiteFolder[];
}

const heightOf = (row: SiteRow) => (row.sorte === 'espace' || row.sorte === 'outils' ? row.hauteur : ROW_HEIGHT);

/** The built list: rows, their places, and the lookups the tree's actions ask for. */
export class SiteRowModel {
  readonly rows: readonly SiteRow[];
  /** Top of each row; one more entry past the last row. */
  readonly positions: Float64Array;
  readonly hauteur: number;
  readonly parent: Int32Array;
  readonly tailleEnsemble: Int32Array;
  readonly positionEnsemble: Int32Array;
  readonly comptes: ReadonlyMap<string, HeaderCount>;
  readonly yeux: ReadonlyMap<string, EyeTally>;
  readonly titres: ReadonlyMap<string, string>;
  readonly dossiersEnOrdre: readonly SiteFolder[];
  private readonly src: RowModelSources;
  // Shared by every model of the same places (withRows keeps each key at its index), so a patched
  // row does not make ten thousand lookups again; a holder rather than the older model, which would
  // keep every earlier model alive.
  private readonly keyed: { index: Map<string, number> | null; elements: string[] | null };
  private rangCache: Map<string, number> | null = null;
  private cheminsCache: string[] | null = null;
  private dossiersCache: Map<string, SiteFolder> | null = null;

  constructor(src: RowModelSources, same?: SiteRowModel) {
    this.src = src;
    const { rows } = src;
    this.rows = rows;
    this.parent = src.parent;
    this.comptes = src.comptes;
    this.yeux = src.yeux;
    this.titres = src.titres;
    this.dossiersEnOrdre = src.dossiersEnOrdre;
    this.keyed = same ? same.keyed : { index: null, elements: null };
    if (same) {
      // The same places: the window over the rows is not measured again.
      this.positions = same.positions;
      this.hauteur = same.hauteur;
      this.tailleEnsemble = same.tailleEnsemble;
      this.positionEnsemble = same.positionEnsemble;
      return;
    }
    const positions = new Float64Array(rows.length + 1);
    for (let i = 0; i < rows.length; i += 1) positions[i + 1] = positions[i] + heightOf(rows[i]) + ROW_GAP;
    this.positions = positions;
    this.hauteur = rows.length === 0 ? 0 : positions[rows.length] - ROW_GAP;
    // Spacers, help lines and the toolbar strip are no members of a set.
    const size = new Int32Array(rows.length);
    const pos = new Int32Array(rows.length);
    const counts = new Map<number, number>();
    rows.forEach((row, i) => {
      if (row.sorte === 'espace' || row.sorte === 'aide' || row.sorte === 'outils') return;
      const n = (counts.get(src.parent[i]) ?? 0) + 1;
      counts.set(src.parent[i], n);
      pos[i] = n;
    });
    rows.forEach((_row, i) => {
      if (pos[i] > 0) size[i] = counts.get(src.parent[i]) ?? 0;
    });
    this.tailleEnsemble = size;
    this.positionEnsemble = pos;
  }

  /** The same list with some item rows replaced by item rows of the same keys: same places and lookups. */
  withRows(rows: SiteRow[]): SiteRowModel {
    return new SiteRowModel({ ...this.src, rows }, this);
  }

  indexOf(key: string): number {
    this.keyed.index ??= new Map(this.rows.map((row, i) => [row.cle, i]));
    return this.keyed.index.get(key) ?? -1;
  }

  /** Keys of the item rows, in display order. */
  get clesElements(): readonly string[] {
    this.keyed.elements ??= this.rows.filter((row) => row.sorte === 'element').map((row) => row.cle);
    return this.keyed.elements;
  }

  /** Every item's place: folder contents first, then the families, closed sections included. */
  rang(key: string): number {
    this.rangCache ??= this.src.rangs();
    return this.rangCache.get(key) ?? Number.MAX_SAFE_INTEGER;
  }

  refsSous(headerKey: string, shownOnly = true): SiteRef[] {
    const refs = this.src.refsSous.get(headerKey)?.();
    return refs ? (shownOnly ? refs.shown : refs.all) : [];
  }

  /** The kind sub-header and subfolder paths under a folder, or the group paths under the points' family. */
  sousChemins(headerKey: string): string[] {
    return this.src.sousChemins.get(headerKey)?.() ?? [];
  }

  get chemins(): readonly string[] {
    this.cheminsCache ??= this.src.chemins();
    return this.cheminsCache;
  }

  cheminsPour(key: string): string[] {
    return this.src.above(key)?.chemins ?? [];
  }

  entetesAuDessus(key: string): string[] {
    return this.src.above(key)?.entetes ?? [];
  }

  dossierDe(key: string): string | null {
    return this.src.dossierDe(key);
  }

  dossier(id: string): SiteFolder | undefined {
    this.dossiersCache ??= new Map(this.dossiersEnOrdre.map((folder) => [folder.id, folder]));
    return this.dossiersCache.get(id);
  }

  nomDe(key: string): string | null {
    return this.src.nomDe(key);
  }

  /** The header row whose block holds row i, or -1. */
  enteteDe(i: number): number {
    return this.parent[i] ?? -1;
  }

  isHeaderAt(i: number): boolean {
    const row = this.rows[i];
    return row !== undefined && isHeader(row);
  }
}
