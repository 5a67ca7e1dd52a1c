import { normalizeText } from '../../shell';
import type { SiteKind } from '../folders/kinds';
import { siteRefKey } from '../folders/siteRef';
import { SITE_KIND_ENTRIES } from '../kinds';
import type { SiteKindEntry } from '../kinds/siteKindEntry';
import type { SiteKindProps } from '../kinds/siteKindProps';
import type { SiteItem, SiteItems } from './types';

export type ContexteStatus = 'idle' | 'downloading' | 'processing' | 'ready' | 'error';

export interface SiteHoule {
  nom: string;
  duree: string;
  visible: boolean;
}

export interface SiteItemsInput {
  kinds: SiteKindProps;
  contexte?: ContexteStatus;
  contexteVisible?: boolean;
  onContexteVisible?: (visible: boolean) => void;
  houle?: SiteHoule | null;
  onToggleHoule?: (visible: boolean) => void;
}

interface KeptItem {
  reads: readonly unknown[];
  item: SiteItem;
}

// Per entry, each record's last row and what it read; records are replaced, never changed in place.
const keptItems = new WeakMap<SiteKindEntry, WeakMap<object, KeptItem>>();

const sameReads = (a: readonly unknown[], b: readonly unknown[]) => a.length === b.length && a.every((value, i) => value === b[i]);

function itemsOf(entry: SiteKindEntry, props: SiteKindProps): SiteItem[] | null {
  const records = entry.records(props);
  if (records === undefined) return null;
  const toggle = entry.toggle?.(props);
  const readsOf = entry.reads;
  if (!readsOf) return records.map((record) => itemOf(entry, record, records, props, toggle));
  let kept = keptItems.get(entry);
  if (!kept) keptItems.set(entry, (kept = new WeakMap()));
  return records.map((record) => {
    const reads = readsOf(record, props);
    const before = kept.get(record);
    if (before && sameReads(before.reads, reads)) return before.item;
    const item = itemOf(entry, record, records, props, toggle);
    kept.set(record, { reads, item });
    return item;
  });
}

function itemOf(entry: SiteKindEntry, record: unknown, records: readonly unknown[], props: SiteKindProps, toggle: ((id: string, visible: boolean) => void) | undefined): SiteItem {
  const id = entry.id(record);
  const contents = entry.contents(record, records, props);
  const ref = { kind: entry.kind, id };
  const visible = toggle ? contents.visible : null;
  return {
    ...contents,
    visible,
    cle: siteRefKey(ref),
    sel: { type: entry.kind, id },
    ref,
    onVisible: toggle && visible !== null ? (shown: boolean) => toggle(id, shown) : undefined,
    normalise: normalizeText(contents.nom),
  };
}

export function contexteItem(status: ContexteStatus, visible: boolean, onVisible?: (visible: boolean) => void): SiteItem | null {
  if (status === 'idle') return null;
  const loading = status !== 'ready' && status !== 'error';
  const valeur = status === 'ready' ? 'GEBCO' : status === 'error' ? "Couldn't load" : 'Loading…';
  const spoken = status === 'ready' ? 'GEBCO' : status === 'error' ? 'could not load' : 'loading';
  return {
    cle: 'contexte',
    sel: { type: 'contexte' },
    ref: null,
    nom: 'Surrounding seabed',
    valeur,
    enCours: loading,
    libelle: `Surrounding seabed, ${spoken}`,
    glyph: { icone: 'environs' },
    visible: onVisible ? visible : null,
    onVisible,
    normalise: normalizeText('Surrounding seabed'),
  };
}

/** Every kind's rows through its entry; a kind the window does not hold yields none. */
export function buildSiteItems(input: SiteItemsInput): SiteItems {
  const parKind = new Map<SiteKind, SiteItem[]>();
  for (const entry of SITE_KIND_ENTRIES) {
    const items = itemsOf(entry, input.kinds);
    if (items) parKind.set(entry.kind, items);
  }
  const houle = input.houle ?? null;
  const toggleHoule = input.onToggleHoule;
  return {
    parKind,
    contexte: contexteItem(input.contexte ?? 'idle', input.contexteVisible ?? true, input.onContexteVisible),
    houle: houle
      ? {
          cle: 'houle',
          sel: { type: 'houle' },
          ref: null,
          nom: houle.nom,
          valeur: houle.duree || null,
          enCours: false,
          libelle: `${houle.nom}, wave forecast, ${houle.duree}`,
          glyph: { icone: 'houle' },
          visible: toggleHoule ? houle.visible : null,
          onVisible: toggleHoule,
          normalise: normalizeText(houle.nom),
        }
      : null,
  };
}

/** The panel's count: every kind through its entry, plus the seabed and forecast rows. */
export function siteItemCount(input: SiteItemsInput): number {
  let n = 0;
  for (const entry of SITE_KIND_ENTRIES) n += entry.records(input.kinds)?.length ?? 0;
  if ((input.contexte ?? 'idle') !== 'idle') n += 1;
  if (input.houle) n += 1;
  return n;
}
