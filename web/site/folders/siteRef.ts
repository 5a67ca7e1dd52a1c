import { isSiteKind, siteKindInfo, type SiteKind } from './kinds';

export interface SiteRef {
  kind: SiteKind;
  id: string;
}

export function siteRefKey(ref: { kind: string; id: string }): string {
  return `${ref.kind}:${ref.id}`;
}

// The first colon splits, so an id may itself hold colons.
export function parseSiteRef(text: string): SiteRef | null {
  const colon = text.indexOf(':');
  if (colon <= 0 || colon === text.length - 1) return null;
  const kind = text.slice(0, colon);
  return isSiteKind(kind) ? { kind, id: text.slice(colon + 1) } : null;
}

export function countPhrase(refs: readonly { kind: string }[]): string {
  const n = refs.length;
  const first = refs[0]?.kind;
  if (first !== undefined && isSiteKind(first) && refs.every((ref) => ref.kind === first)) {
    const info = siteKindInfo(first);
    return `${n} ${n === 1 ? info.one : info.many}`;
  }
  return `${n} ${n === 1 ? 'item' : 'items'}`;
}
