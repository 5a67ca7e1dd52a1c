import type { SiteKind } from '../folders/kinds';

export type SiteAddKey = 'poi' | 'mesure' | 'terrain' | 'imagery' | 'vector' | 'model' | 'ctd' | 'contexte' | 'houle';

/** The add key behind each kind's "+"; dives are recorded, never added. */
export const KIND_ADD_KEYS: Readonly<Partial<Record<SiteKind, SiteAddKey>>> = {
  terrain: 'terrain',
  imagery: 'imagery',
  vector: 'vector',
  poi: 'poi',
  measurement: 'mesure',
  model: 'model',
  ctd: 'ctd',
};

const RENAMABLE = new Set<SiteKind>(['terrain', 'imagery', 'vector', 'poi', 'model']);

export const kindRenamable = (kind: SiteKind): boolean => RENAMABLE.has(kind);
export const kindDeletable = (kind: SiteKind): boolean => kind !== 'plongee';
export const kindHasEye = (kind: SiteKind): boolean => kind !== 'plongee';
