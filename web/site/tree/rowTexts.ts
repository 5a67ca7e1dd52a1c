import type { SiteFamilyKey } from '../folders/kinds';
import { SITE_FAMILIES, SITE_KINDS } from '../folders/kinds';
import type { EyeTally, HeaderCount, SiteHeaderRow, SiteItem } from '../rows/types';

export type EyeState = 'aucun' | 'tous' | 'aucunVisible' | 'mixte';

/** No eye without visible-or-hidden items; a family switched off reads as none shown. */
export function eyeState(tally: EyeTally | undefined, familyOff = false): EyeState {
  if (!tally || tally.shown + tally.hidden === 0) return 'aucun';
  if (familyOff) return 'aucunVisible';
  if (tally.hidden === 0) return 'tous';
  if (tally.shown === 0) return 'aucunVisible';
  return 'mixte';
}

export const EYE_TITLES: Record<Exclude<EyeState, 'aucun'>, string> = { tous: 'Hide', aucunVisible: 'Show', mixte: 'Some hidden' };

const FAMILY_LABEL = new Map<string, string>(SITE_FAMILIES.map((f) => [f.key, f.label]));
const MANY = new Map<string, string>(SITE_KINDS.map((k) => [k.kind, k.many]));

/** What a header's eye acts on, as its spoken label says it. */
export function headerEyeLabel(row: SiteHeaderRow, title: string): string {
  switch (row.sorte) {
    case 'dossier':
      return `the items of ${title}`;
    case 'famille':
      return `all ${(FAMILY_LABEL.get(row.famille) ?? title).toLowerCase()}`;
    case 'sorte':
      return `the ${MANY.get(row.kind) ?? 'items'} of this folder`;
    case 'groupe':
      return `the points of ${title}`;
  }
}

export function countText(count: HeaderCount | undefined): string {
  if (!count || count.n <= 0) return '';
  return count.of !== undefined ? `${count.n} of ${count.of}` : String(count.n);
}

export function headerSpoken(title: string, count: HeaderCount | undefined, eye: EyeState): string {
  let text = title;
  if (count && count.n > 0) {
    const figure = countText(count);
    text += `, ${figure} ${count.of === undefined && count.n === 1 ? 'item' : count.of !== undefined && count.of === 1 ? 'item' : 'items'}`;
  }
  if (eye === 'aucunVisible') text += ', hidden';
  else if (eye === 'mixte') text += ', some hidden';
  return text;
}

const STATUS_TEXT = { review: ', to review', dismissed: ', dismissed', confirmed: ', confirmed' } as const;

export function itemSpoken(item: SiteItem, hidden: boolean): string {
  return `${item.libelle}${item.statut ? STATUS_TEXT[item.statut] : ''}${hidden ? ', hidden' : ''}`;
}

/** The family of a row's item, for its family switch. */
export function familyOfItem(item: SiteItem): SiteFamilyKey | null {
  if (item.cle === 'contexte') return 'terrains';
  if (item.cle === 'houle') return 'houle';
  const kind = item.ref?.kind;
  return SITE_KINDS.find((k) => k.kind === kind)?.family ?? null;
}
