import type { SitePoiFamily, SitePoiGroup } from './poiFamily';
import type { SiteRowsInput } from './buildSiteRows';
import type { SiteRowModel } from './siteRowModel';
import type { SiteItem, SiteRow } from './types';

// An item change the rows do not see: its key, name, search text and eye are the same.
const sameForRows = (a: SiteItem, b: SiteItem) =>
  a.cle === b.cle && a.nom === b.nom && a.normalise === b.normalise && a.visible === b.visible && a.ref?.kind === b.ref?.kind && a.ref?.id === b.ref?.id;

const sameIds = (a: readonly { id: string }[], b: readonly { id: string }[]) => a.length === b.length && a.every((row, i) => row.id === b[i].id);

const sameStrings = (a: readonly string[], b: readonly string[]) => a.length === b.length && a.every((id, i) => id === b[i]);

function sameGroups(a: readonly SitePoiGroup[] | undefined, b: readonly SitePoiGroup[] | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.length !== b.length) return false;
  return a.every((g, i) => {
    const h = b[i];
    return g.cle === h.cle && g.titre === h.titre && g.caches === h.caches && g.niveau === h.niveau && g.couleur === h.couleur && sameStrings(g.ids, h.ids) && sameGroups(g.enfants, h.enfants);
  });
}

// Without a search or chips the rows read of the points' model only its order, groups and strip.
function samePoiShape(a: SitePoiFamily | null | undefined, b: SitePoiFamily | null | undefined): boolean {
  if (a === b) return true;
  if (!a || !b || a.lentille || b.lentille || a.pastilles || b.pastilles) return false;
  return (
    a.groupBy === b.groupBy &&
    a.hauteurOutils === b.hauteurOutils &&
    a.aide === b.aide &&
    a.typesDisponibles === b.typesDisponibles &&
    sameIds(a.tous, b.tous) &&
    sameGroups(a.groupes, b.groupes)
  );
}

/**
 * The last rows with the new items put in, when the change is one the rows' order, counts and
 * folds cannot see (a point's comment, its colour); null when the rows must be built again.
 */
export function patchSiteRows(before: SiteRowsInput, model: SiteRowModel, input: SiteRowsInput): SiteRowModel | null {
  if (input.mots.length > 0 || before.mots.length > 0) return null;
  for (const key of Object.keys(input) as (keyof SiteRowsInput)[]) {
    if (key !== 'items' && key !== 'pois' && input[key] !== before[key]) return null;
  }
  if (Object.keys(before).length !== Object.keys(input).length) return null;
  const was = before.items;
  const now = input.items;
  if (was === now) return samePoiShape(before.pois, input.pois) ? model : null;
  if (was.contexte !== now.contexte || was.houle !== now.houle || was.parKind.size !== now.parKind.size) return null;
  const changed = new Map<string, SiteItem>();
  for (const [kind, list] of now.parKind) {
    const old = was.parKind.get(kind);
    if (!old || old.length !== list.length) return null;
    for (let i = 0; i < list.length; i += 1) {
      if (list[i] === old[i]) continue;
      if (!sameForRows(list[i], old[i])) return null;
      changed.set(list[i].cle, list[i]);
    }
  }
  if (!samePoiShape(before.pois, input.pois)) return null;
  if (changed.size === 0) return model;
  const rows = model.rows.map((row): SiteRow => {
    if (row.sorte !== 'element') return row;
    const item = changed.get(row.cle);
    return item ? { ...row, ref: item.ref, item } : row;
  });
  return model.withRows(rows);
}
