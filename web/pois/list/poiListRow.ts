import { normalizeText } from '../../shell';
import { effectiveParent, orderSiteFolders, type SiteFolder } from '../../site/folders/index';
import type { Poi } from '../store/poiRecord';
import type { PoiType } from '../types/poiType';
import { sortPoiTypes } from '../types/typeOrder';

/** A dive as the list reads it; the recorded dives have this shape. */
export interface PoiDive {
  id: string;
  nom: string;
  debutMs: number;
  finMs: number;
  vehicleIds: readonly (string | null)[];
}

export interface PoiVehicle {
  id: string;
  name: string;
}

export interface PoiListContextInput {
  plongees: readonly PoiDive[];
  types: readonly PoiType[];
  folders: readonly SiteFolder[];
  vehicles: readonly PoiVehicle[];
}

export interface PoiListContext extends PoiListContextInput {
  typesById: ReadonlyMap<string, PoiType>;
  /** Position of each type in the types' own order. */
  typeRank: ReadonlyMap<string, number>;
  foldersById: ReadonlyMap<string, SiteFolder>;
  /** Folders in display order with their shown parent. */
  orderedFolders: readonly SiteFolder[];
  folderParent: ReadonlyMap<string, string | null>;
  folderPaths: ReadonlyMap<string, string>;
  vehiclesById: ReadonlyMap<string, PoiVehicle>;
}

export interface PoiListRow {
  poi: Poi;
  id: string;
  /** The point's time in ms, else its creation, else 0. */
  ms: number;
  /** Local midnight of ms; null when neither date can be read. */
  jour: number | null;
  /** Local "YYYY-MM-DD"; "" without a date. */
  cleJour: string;
  plongee: PoiDive | null;
  /** The vehicle id, when it can be told and the project still has it. */
  engin: string | null;
  profondeur: number;
  typeId?: string;
  dossierId?: string;
  /** Normalised search text. */
  botte: string;
}

export interface PoiRows {
  rows: PoiListRow[];
  byId: Map<string, PoiListRow>;
  toReview: number;
}

export const DIVE_MARGIN_MS = 60_000;

export function buildPoiListContext(input: PoiListContextInput): PoiListContext {
  const orderedFolders = orderSiteFolders(input.folders);
  const ids = new Set(orderedFolders.map((f) => f.id));
  const foldersById = new Map(orderedFolders.map((f) => [f.id, f]));
  const folderParent = new Map(orderedFolders.map((f) => [f.id, effectiveParent(f, ids)]));
  const folderPaths = new Map<string, string>();
  for (const folder of orderedFolders) {
    const parentId = folderParent.get(folder.id) ?? null;
    const parent = parentId === null ? undefined : foldersById.get(parentId);
    folderPaths.set(folder.id, parent ? `${parent.name} / ${folder.name}` : folder.name);
  }
  return {
    ...input,
    typesById: new Map(input.types.map((t) => [t.id, t])),
    typeRank: new Map(sortPoiTypes(input.types).map((t, i) => [t.id, i])),
    foldersById,
    orderedFolders,
    folderParent,
    folderPaths,
    vehiclesById: new Map(input.vehicles.map((v) => [v.id, v])),
  };
}

function readMs(text: string | null | undefined): number | null {
  if (!text) return null;
  const ms = Date.parse(text);
  return Number.isFinite(ms) ? ms : null;
}

/** The point's time in ms, else its creation time, else null. */
export function poiMs(poi: Pick<Poi, 'recordedAt' | 'createdAt'>): number | null {
  return readMs(poi.recordedAt) ?? readMs(poi.createdAt);
}

const two = (n: number) => String(n).padStart(2, '0');

export function localDayKey(ms: number): string {
  const d = new Date(ms);
  return `${d.getFullYear()}-${two(d.getMonth() + 1)}-${two(d.getDate())}`;
}

export function localMidnight(ms: number): number {
  const d = new Date(ms);
  return new Date(d.getFullYear(), d.getMonth(), d.getDate()).getTime();
}

/** The dive whose span, widened by a minute each side, holds the time; one with the point's vehicle wins, then the latest start. */
export function diveOfPoi(ms: number | null, vehicleId: string | null, dives: readonly PoiDive[]): PoiDive | null {
  if (ms === null) return null;
  let best: PoiDive | null = null;
  let bestHasVehicle = false;
  for (const dive of dives) {
    if (ms < dive.debutMs - DIVE_MARGIN_MS || ms > dive.finMs + DIVE_MARGIN_MS) continue;
    const hasVehicle = vehicleId !== null && dive.vehicleIds.includes(vehicleId);
    if (!best || (hasVehicle && !bestHasVehicle) || (hasVehicle === bestHasVehicle && dive.debutMs > best.debutMs)) {
      best = dive;
      bestHasVehicle = hasVehicle;
    }
  }
  return best;
}

/** The point's vehicle, else the only vehicle of its dive. */
export function vehicleOfPoi(poi: Pick<Poi, 'vehicleId'>, dive: PoiDive | null): string | null {
  if (poi.vehicleId !== null) return poi.vehicleId;
  if (!dive) return null;
  const known = [...new Set(dive.vehicleIds.filter((id): id is string => id !== null))];
  return known.length === 1 ? known[0] : null;
}

function buildRow(poi: Poi, ctx: PoiListContext): PoiListRow {
  const time = poiMs(poi);
  const plongee = diveOfPoi(time, poi.vehicleId, ctx.plongees);
  const type = poi.typeId === null ? undefined : ctx.typesById.get(poi.typeId);
  // A vehicle no longer in the project cannot be told, as a missing type is no type.
  const vehicle = vehicleOfPoi(poi, plongee);
  const folderPath = poi.folderId === null ? undefined : ctx.folderPaths.get(poi.folderId);
  const parts = [poi.name, type?.code ?? '', type?.label ?? '', ...poi.tags, poi.comment, folderPath ?? ''];
  const row: PoiListRow = {
    poi,
    id: poi.id,
    ms: time ?? 0,
    jour: time === null ? null : localMidnight(time),
    cleJour: time === null ? '' : localDayKey(time),
    plongee,
    engin: vehicle !== null && ctx.vehiclesById.has(vehicle) ? vehicle : null,
    profondeur: -poi.elevation,
    botte: normalizeText(parts.join(' | ')),
  };
  if (type) row.typeId = type.id;
  if (folderPath !== undefined) row.dossierId = poi.folderId!;
  return row;
}

function sameRowFields(a: Poi, b: Poi): boolean {
  return (
    a.name === b.name &&
    a.comment === b.comment &&
    a.elevation === b.elevation &&
    a.createdAt === b.createdAt &&
    a.recordedAt === b.recordedAt &&
    a.vehicleId === b.vehicleId &&
    a.typeId === b.typeId &&
    a.folderId === b.folderId &&
    a.tags.length === b.tags.length &&
    a.tags.every((tag, i) => tag === b.tags[i])
  );
}

// Rows are kept per context: a renamed type or folder changes the search texts, so a new
// context (types, folders, dives or vehicles) builds every row again.
const rowsOfContext = new WeakMap<PoiListContext, Map<string, PoiListRow>>();

export function readPoiRows(points: readonly Poi[], ctx: PoiListContext): PoiRows {
  const before = rowsOfContext.get(ctx);
  const byId = new Map<string, PoiListRow>();
  const rows: PoiListRow[] = [];
  let toReview = 0;
  for (const poi of points) {
    const old = before?.get(poi.id);
    let row: PoiListRow;
    if (old && (old.poi === poi || sameRowFields(old.poi, poi))) {
      // Visibility, status and position are read through the point itself.
      old.poi = poi;
      row = old;
    } else row = buildRow(poi, ctx);
    rows.push(row);
    byId.set(poi.id, row);
    if (poi.status === 'review') toReview += 1;
  }
  rowsOfContext.set(ctx, byId);
  return { rows, byId, toReview };
}
