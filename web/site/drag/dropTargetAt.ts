import { SITE_KINDS, type SiteFamilyKey, type SiteKind } from '../folders/kinds';
import { effectiveParents } from '../folders/folderRecord';
import { canNestFolder, PLACE_INSIDE_ITSELF, PLACE_TOO_DEEP } from '../folders/placement';
import type { SiteFolder } from '../folders/types';
import type { SiteRef } from '../folders/siteRef';
import { ROW_HEIGHT } from '../rows/siteRowModel';
import type { SiteRow } from '../rows/types';
import { FOLDERS_ABOVE_FAMILIES, itemsPhrase, onlyKindText, WAVES_STAY } from './dropTexts';
import type { Box, DragPayload, DropCible, DropState, DropTarget, DropZone } from './types';

export const HYSTERESIS_PX = 4;

/** What the target search needs of the list: its rows and where the list sits on screen. */
export interface DropModel {
  rows: readonly SiteRow[];
  positions: Float64Array;
  parent: Int32Array;
  dossiersEnOrdre: readonly SiteFolder[];
  dossierDe(key: string): string | null;
  nomDe(key: string): string | null;
  titres: ReadonlyMap<string, string>;
  /** A row's index by its key, without a walk over thousands of rows. */
  indexOf(key: string): number;
  /** Screen y of the first row's top. */
  listTop: number;
  /** The part of the list the user can see. */
  visible: Box;
  nouveauDossier: Box | null;
  /** The pinned copy of a header and the row it copies. */
  epingle: { index: number; box: Box } | null;
}

const inside = (box: Box, x: number, y: number) => x >= box.left && x < box.right && y >= box.top && y < box.bottom;

const NOTHING: DropTarget = { cible: null, entoure: null, texte: '', etat: 'rien', insertion: null, ancre: null, ressort: null, tete: '', nom: '' };

/** Row under a list-local y, by bisection over the row tops. */
export function rowAt(positions: Float64Array, count: number, local: number): number {
  if (count === 0 || local < 0 || local >= positions[count]) return -1;
  let lo = 0;
  let hi = count - 1;
  while (lo < hi) {
    const mid = (lo + hi + 1) >> 1;
    if (positions[mid] <= local) lo = mid;
    else hi = mid - 1;
  }
  return lo;
}

type Zones = readonly { zone: DropZone; fin: number }[];
const WHOLE: Zones = [{ zone: 'ligne', fin: Infinity }];
const OPEN_TOP: Zones = [
  { zone: 'avant', fin: 0.25 },
  { zone: 'dans', fin: Infinity },
];
const CLOSED_TOP: Zones = [
  { zone: 'avant', fin: 0.25 },
  { zone: 'dans', fin: 0.75 },
  { zone: 'apres', fin: Infinity },
];
const HALVES: Zones = [
  { zone: 'avant', fin: 0.5 },
  { zone: 'apres', fin: Infinity },
];
const FIRST_FAMILY: Zones = [
  { zone: 'avant', fin: 0.5 },
  { zone: 'ligne', fin: Infinity },
];

function zonesOf(m: DropModel, payload: DragPayload, i: number): Zones {
  const row = m.rows[i];
  if (payload.sorte === 'elements' || row.cle === payload.key) return WHOLE;
  if (row.sorte === 'dossier') {
    if (row.parentId !== null || !canNestFolder(payload.id, row.id, m.dossiersEnOrdre)) return HALVES;
    return row.ouvert ? OPEN_TOP : CLOSED_TOP;
  }
  if (row.sorte === 'famille' && i === firstFamily(m)) return FIRST_FAMILY;
  return WHOLE;
}

const firstFamily = (m: DropModel) => m.rows.findIndex((row) => row.sorte === 'famille');

function zoneAt(zones: Zones, fraction: number): { zone: DropZone; debut: number; fin: number } {
  let debut = 0;
  for (const entry of zones) {
    if (entry.fin > fraction) return { zone: entry.zone, debut, fin: entry.fin };
    debut = entry.fin;
  }
  const last = zones[zones.length - 1];
  return { zone: last.zone, debut, fin: last.fin };
}

const KIND_OF_FAMILY = new Map<SiteFamilyKey, (typeof SITE_KINDS)[number]>(SITE_KINDS.map((k) => [k.family, k]));

function result(etat: DropState, tete: string, nom: string, more: Partial<DropTarget> = {}): DropTarget {
  const texte = nom === '' ? tete : tete === '' ? nom : `${tete} ${nom}`;
  return { ...NOTHING, etat, tete, nom, texte, ...more };
}
const forbidden = (texte: string, more: Partial<DropTarget> = {}) => result('interdit', '', texte, more);

/** Where a drop at (x, y) would go, and what the pill says about it. */
export function dropTargetAt(m: DropModel, payload: DragPayload, x: number, y: number, previous: DropTarget | null): DropTarget {
  if (m.nouveauDossier && inside(m.nouveauDossier, x, y)) {
    if (payload.sorte !== 'elements') return NOTHING;
    return result('permis', 'New folder with', itemsPhrase(payload.refs, m.nomDe.bind(m)), { cible: { sorte: 'nouveau-dossier' } });
  }
  if (!inside(m.visible, x, y)) return NOTHING;

  let i: number;
  let fraction: number;
  let colle = false;
  if (m.epingle && inside(m.epingle.box, x, y)) {
    i = m.epingle.index;
    fraction = (y - m.epingle.box.top) / ROW_HEIGHT;
    colle = true;
  } else {
    const local = y - m.listTop;
    const held = previous?.ancre && !previous.ancre.colle ? holds(m, payload, previous, local) : false;
    if (held) return previous!;
    i = rowAt(m.positions, m.rows.length, local);
    if (i < 0) return NOTHING;
    fraction = (local - m.positions[i]) / ROW_HEIGHT;
  }
  const { zone } = zoneAt(zonesOf(m, payload, i), fraction);
  const target = payload.sorte === 'elements' ? itemsTarget(m, payload.refs, i) : folderTarget(m, payload, i, zone);
  return { ...target, ancre: { cle: m.rows[i].cle, zone, colle } };
}

// The previous zone keeps the target while the pointer stays within a few pixels of it.
function holds(m: DropModel, payload: DragPayload, previous: DropTarget, local: number): boolean {
  const ancre = previous.ancre!;
  const i = m.indexOf(ancre.cle);
  if (i < 0) return false;
  const zones = zonesOf(m, payload, i);
  const at = zones.findIndex((entry) => entry.zone === ancre.zone);
  if (at < 0) return false;
  const top = m.positions[i] + (at === 0 ? 0 : zones[at - 1].fin * ROW_HEIGHT);
  const bottom = at === zones.length - 1 ? m.positions[i + 1] : m.positions[i] + zones[at].fin * ROW_HEIGHT;
  return local >= top - HYSTERESIS_PX && local < bottom + HYSTERESIS_PX;
}

function itemsTarget(m: DropModel, refs: readonly SiteRef[], i: number): DropTarget {
  const row = m.rows[i];
  const closedHeader = (row.sorte === 'dossier' || row.sorte === 'sorte') && !row.ouvert ? row.cle : null;
  const folderId = row.sorte === 'dossier' ? row.id : row.conteneur?.sorte === 'dossier' ? row.conteneur.id : null;
  if (folderId !== null) {
    const name = m.titres.get(`dossier:${folderId}`) ?? '';
    const all = refs.every((ref) => m.dossierDe(`${ref.kind}:${ref.id}`) === folderId);
    if (all) return result('deja', 'Already in', name, { ressort: closedHeader });
    return result('permis', 'Move to', name, { cible: { sorte: 'dossier', id: folderId }, entoure: `dossier:${folderId}`, ressort: closedHeader });
  }
  if (row.conteneur?.sorte !== 'famille') return NOTHING;
  const family = row.conteneur.famille;
  if (family === 'houle') return forbidden(WAVES_STAY);
  const info = KIND_OF_FAMILY.get(family);
  if (!info) return NOTHING;
  if (!refs.every((ref) => ref.kind === (info.kind as SiteKind))) return forbidden(onlyKindText(info.many, info.familyLabel));
  const label = m.titres.get(`famille:${family}`) ?? info.familyLabel;
  if (refs.every((ref) => m.dossierDe(`${ref.kind}:${ref.id}`) === null)) return result('deja', 'Already in', label);
  return result('permis', 'Move to', label, { cible: { sorte: 'hors-dossier' }, entoure: `famille:${family}` });
}

function folderTarget(m: DropModel, payload: DragPayload & { sorte: 'dossier' }, i: number, zone: DropZone): DropTarget {
  const row = m.rows[i];
  const parents = effectiveParents(m.dossiersEnOrdre);
  const nameOf = (id: string) => m.titres.get(`dossier:${id}`) ?? m.dossiersEnOrdre.find((f) => f.id === id)?.name ?? '';
  const siblings = (parentId: string | null) => m.dossiersEnOrdre.filter((f) => parents.get(f.id) === parentId).map((f) => f.id);
  const place = (parentId: string | null, avantId: string | null, tete: string, nom: string, index: number, niveau: number): DropTarget => {
    // Where the folder already is: same parent, just before itself or its next sibling.
    if (parents.get(payload.id) === parentId) {
      const list = siblings(parentId);
      const next = list[list.indexOf(payload.id) + 1] ?? null;
      if (avantId === payload.id || avantId === next) return NOTHING;
    }
    const cible: DropCible = { sorte: 'place', parentId, avantId };
    return result('permis', tete, nom, { cible, insertion: { index, niveau } });
  };
  const into = (topId: string): DropTarget => {
    if (topId === payload.id) return forbidden(PLACE_INSIDE_ITSELF);
    const name = nameOf(topId);
    if (parents.get(payload.id) === topId) return result('deja', 'Already in', name);
    if (canNestFolder(payload.id, topId, m.dossiersEnOrdre)) return result('permis', 'Move into', name, { cible: { sorte: 'dossier', id: topId }, entoure: `dossier:${topId}` });
    return forbidden(PLACE_TOO_DEEP);
  };
  const nextRealRow = (from: number) => {
    let j = from;
    while (j < m.rows.length && m.rows[j].sorte === 'espace') j += 1;
    return j;
  };
  const lastTop = () => {
    for (let j = m.rows.length - 1; j >= 0; j -= 1) {
      const r = m.rows[j];
      if (r.sorte === 'dossier' && r.parentId === null) return j;
    }
    return -1;
  };
  const belowLastTop = (): DropTarget => {
    const j = lastTop();
    if (j < 0) return NOTHING;
    const r = m.rows[j] as Extract<SiteRow, { sorte: 'dossier' }>;
    return place(null, null, 'Move below', r.nom, r.fin, 0);
  };

  if (row.cle === payload.key) return NOTHING;
  if (row.sorte === 'dossier' && row.parentId === null) {
    if (zone === 'dans') return into(row.id);
    if (zone === 'avant') return place(null, row.id, 'Move above', row.nom, i, 0);
    const j = nextRealRow(row.fin);
    const next = m.rows[j];
    const avantId = next?.sorte === 'dossier' && next.parentId === null ? next.id : null;
    return place(null, avantId, 'Move below', row.nom, avantId === null ? row.fin : j, 0);
  }
  if (row.sorte === 'dossier') {
    const parentId = row.parentId!;
    if (parentId === payload.id) return forbidden(PLACE_INSIDE_ITSELF);
    if (parents.get(payload.id) !== parentId && !canNestFolder(payload.id, parentId, m.dossiersEnOrdre)) return forbidden(PLACE_TOO_DEEP);
    if (zone === 'avant') return place(parentId, row.id, 'Move above', row.nom, i, row.niveau);
    const list = siblings(parentId).filter((id) => id !== payload.id);
    const avantId = list[list.indexOf(row.id) + 1] ?? null;
    const at = avantId === null ? row.fin : m.rows.findIndex((r) => r.cle === `dossier:${avantId}`);
    return place(parentId, avantId, 'Move below', row.nom, at < 0 ? row.fin : at, row.niveau);
  }
  if (row.sorte === 'espace') {
    const j = nextRealRow(i);
    const next = m.rows[j];
    if (next?.sorte === 'dossier' && next.parentId === null) return next.id === payload.id ? NOTHING : place(null, next.id, 'Move above', next.nom, j, 0);
    if (next?.sorte === 'famille') return j === firstFamily(m) ? belowLastTop() : forbidden(FOLDERS_ABOVE_FAMILIES);
    return NOTHING;
  }
  if (row.sorte === 'famille' && i === firstFamily(m) && zone === 'avant') return belowLastTop();
  if (row.conteneur?.sorte === 'famille') return forbidden(FOLDERS_ABOVE_FAMILIES);
  if (row.conteneur?.sorte === 'dossier') {
    let top = row.conteneur.id;
    for (let up = parents.get(top) ?? null; up !== null; up = parents.get(up) ?? null) top = up;
    return into(top);
  }
  return NOTHING;
}
