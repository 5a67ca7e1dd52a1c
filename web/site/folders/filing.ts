import { isSiteKind } from './kinds';
import { siteRefKey, type SiteRef } from './siteRef';
import type { SiteDive, SiteFolder } from './types';

interface TraceSeat {
  dive: SiteDive;
  position: number;
}

function traceSeats(dives: readonly SiteDive[]): Map<string, TraceSeat> {
  const seats = new Map<string, TraceSeat>();
  for (const dive of dives) {
    dive.traces.forEach((trace, position) => {
      if (!seats.has(trace.id)) seats.set(trace.id, { dive, position });
    });
  }
  return seats;
}

export interface SiteFilingInput {
  folders: readonly SiteFolder[];
  pois: readonly { id: string; folderId: string | null }[];
  placements: readonly { kind: string; id: string; folderId: string | null }[];
  dives: readonly SiteDive[];
}

/** Where each item shows: "<kind>:<id>" → folder id. Filings naming a missing folder, kind or dive are left out. */
export function buildSiteFiling({ folders, pois, placements, dives }: SiteFilingInput): Map<string, string> {
  const ids = new Set(folders.map((folder) => folder.id));
  const filing = new Map<string, string>();
  for (const poi of pois) {
    if (poi.folderId !== null && ids.has(poi.folderId)) filing.set(siteRefKey({ kind: 'poi', id: poi.id }), poi.folderId);
  }
  const seats = traceSeats(dives);
  // A dive shows in the folder of its first filed track.
  const firstTrace = new Map<string, { position: number; folderId: string }>();
  for (const placement of placements) {
    if (placement.folderId === null || !ids.has(placement.folderId)) continue;
    if (!isSiteKind(placement.kind) || placement.kind === 'poi') continue;
    if (placement.kind !== 'plongee') {
      filing.set(siteRefKey(placement), placement.folderId);
      continue;
    }
    const seat = seats.get(placement.id);
    if (!seat) continue;
    const best = firstTrace.get(seat.dive.id);
    if (!best || seat.position < best.position) firstTrace.set(seat.dive.id, { position: seat.position, folderId: placement.folderId });
  }
  for (const [diveId, { folderId }] of firstTrace) filing.set(siteRefKey({ kind: 'plongee', id: diveId }), folderId);
  return filing;
}

/** Dive refs become one ref per track; refs of an unknown kind are dropped. */
export function expandDiveRefs(refs: readonly { kind: string; id: string }[], dives: readonly SiteDive[]): SiteRef[] {
  const byId = new Map(dives.map((dive) => [dive.id, dive]));
  const seats = traceSeats(dives);
  const out: SiteRef[] = [];
  for (const ref of refs) {
    if (!isSiteKind(ref.kind)) continue;
    if (ref.kind === 'plongee') {
      const dive = byId.get(ref.id) ?? seats.get(ref.id)?.dive;
      if (dive && dive.traces.length > 0) {
        for (const trace of dive.traces) out.push({ kind: 'plongee', id: trace.id });
        continue;
      }
    }
    out.push({ kind: ref.kind, id: ref.id });
  }
  return out;
}
