import { isSiteKind, siteKindInfo } from '../folders/kinds';
import type { SiteRef } from '../folders/siteRef';

export const noticeDurationMs = 6000;

/** The kinds in a choice, most numerous first: "3 terrains · 1 measurement". */
export function kindsTitle(refs: readonly SiteRef[]): string {
  const counts = new Map<string, number>();
  for (const ref of refs) counts.set(ref.kind, (counts.get(ref.kind) ?? 0) + 1);
  return [...counts]
    .sort((a, b) => b[1] - a[1])
    .map(([kind, n]) => {
      const info = isSiteKind(kind) ? siteKindInfo(kind) : null;
      return `${n} ${info ? (n === 1 ? info.one : info.many) : n === 1 ? 'item' : 'items'}`;
    })
    .join(' · ');
}

/** A last change the controllers report, with its undo when it has one. */
export interface SiteNotice {
  texte: string;
  /** When it was made, in ms from the page's start. */
  at: number;
  onUndo?: () => void;
}

/** The newer of the site's and the points' notices. */
export function newerNotice(a: SiteNotice | null | undefined, b: SiteNotice | null | undefined): SiteNotice | null {
  if (!a) return b ?? null;
  if (!b) return a;
  return b.at > a.at ? b : a;
}
