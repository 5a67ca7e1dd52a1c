import { normalizeText } from '../../shell';
import { effectiveParents } from '../folders/folderRecord';
import { orderSiteFolders } from '../folders/folderOrder';
import { SITE_FAMILIES, SITE_KINDS, type SiteFamilyKey, type SiteKind } from '../folders/kinds';
import type { SiteRef } from '../folders/siteRef';
import type { SiteFilingMap, SiteFolder } from '../folders/types';
import type { CollapseMap } from './collapseState';
import type { SitePoiFamily, SitePoiGroup } from './poiFamily';
import { SiteRowModel } from './siteRowModel';
import type { EyeTally, HeaderCount, SiteContainer, SiteItem, SiteItems, SiteRow } from './types';

/** A section holding more than this many items starts closed. */
export const OPEN_LIMIT = 8;
export const SPACER_BLOCK = 6;
export const SPACER_FAMILIES = 14;

export const EMPTY_FOLDER_HELP = 'Empty · drag items here';
export const EMPTY_FAMILY_HELP = 'Drop here to move out of folders';

export interface SiteDrag {
  /** The kinds the dragged items are of. */
  kinds: ReadonlySet<SiteKind>;
  /** A dragged folder, shown closed. */
  dossierId?: string | null;
}

export interface SiteRowsInput {
  projet: string;
  dossiers: readonly SiteFolder[];
  filing: SiteFilingMap;
  items: SiteItems;
  pois?: SitePoiFamily | null;
  /** The points' toolbar slot is filled. */
  outilsPois?: boolean;
  mots: readonly string[];
  replis: CollapseMap;
  rouverts?: ReadonlySet<string>;
  fermesRecherche?: ReadonlySet<string>;
  /** Defaults computed so far, per path; filled as paths are first met. */
  defauts: Map<string, boolean>;
  dossiersVides: boolean;
  glisse?: SiteDrag | null;
}

const NO_SET: ReadonlySet<string> = new Set();
const KIND_OF_FAMILY = new Map<SiteFamilyKey, SiteKind>(SITE_KINDS.map((k) => [k.family, k.kind]));
const FAMILY_OF_KIND = new Map<SiteKind, SiteFamilyKey>(SITE_KINDS.map((k) => [k.kind, k.family]));
const KIND_LABEL = new Map<SiteKind, string>(SITE_KINDS.map((k) => [k.kind, k.familyLabel]));

export const searchWords = (text: string): string[] => normalizeText(text).split(' ').filter(Boolean);

interface FolderStat {
  folder: SiteFolder;
  answers: boolean;
  /** Per kind, the items shown and their total. */
  shownByKind: Map<SiteKind, SiteItem[]>;
  totalByKind: Map<SiteKind, number>;
  total: number;
  shown: number;
  eye: EyeTally;
  visibleFlag: boolean;
  children: FolderStat[];
}

function tally(eye: EyeTally, items: readonly SiteItem[]): void {
  for (const item of items) {
    if (item.visible === true) eye.shown += 1;
    else if (item.visible === false) eye.hidden += 1;
  }
}

/** The list's rows from the project's items, folders, search and stored state. */
export function buildSiteRows(input: SiteRowsInput): SiteRowModel {
  const { mots, items, pois } = input;
  const rouverts = input.rouverts ?? NO_SET;
  const fermes = input.fermesRecherche ?? NO_SET;
  const search = mots.length > 0;
  const filtering = search || pois?.pastilles === true;
  const lens = pois?.lentille === true;
  const drag = input.glisse ?? null;
  const matches = (normalised: string) => {
    for (const word of mots) if (!normalised.includes(word)) return false;
    return true;
  };

  // A section is given its default once it holds something: one met while its records are
  // still loading would otherwise keep the default of an empty section.
  const openOf = (path: string, byDefault: () => boolean, lensScope = false, empty = false): boolean => {
    if (search || (lensScope && lens)) return !fermes.has(path);
    if (rouverts.has(path)) return true;
    const stored = input.replis[path];
    if (stored !== undefined) return !stored;
    let open = input.defauts.get(path);
    if (open === undefined) {
      open = byDefault();
      if (!empty) input.defauts.set(path, open);
    }
    return open;
  };

  // Folders, top folder then its children, with the parent the list shows.
  const ordered = orderSiteFolders(input.dossiers);
  const parents = effectiveParents(ordered);
  const byId = new Map(ordered.map((folder) => [folder.id, folder]));

  // One lookup of the point rows for the whole pass: with thousands of points it is worth sharing.
  let poiItemMap: Map<string, SiteItem> | null = null;
  const poiItemsById = () => (poiItemMap ??= new Map((items.parKind.get('poi') ?? []).map((item) => [item.ref!.id, item])));

  // Points follow the points' own list order when their model is here.
  const kindItems = (kind: SiteKind): readonly SiteItem[] => {
    const list = items.parKind.get(kind) ?? [];
    if (kind !== 'poi' || !pois) return list;
    const byPoi = poiItemsById();
    const out: SiteItem[] = [];
    for (const poi of pois.tous) {
      const item = byPoi.get(poi.id);
      if (item) out.push(item);
    }
    return out;
  };

  const buckets = new Map<string, Map<SiteKind, SiteItem[]>>();
  const unfiled = new Map<SiteKind, SiteItem[]>();
  const folderOfKey = new Map<string, string>();
  for (const { kind } of SITE_KINDS) {
    for (const item of kindItems(kind)) {
      const folderId = input.filing.get(item.cle);
      if (folderId !== undefined && byId.has(folderId)) {
        let bucket = buckets.get(folderId);
        if (!bucket) buckets.set(folderId, (bucket = new Map()));
        const list = bucket.get(kind);
        if (list) list.push(item);
        else bucket.set(kind, [item]);
        folderOfKey.set(item.cle, folderId);
      } else {
        const list = unfiled.get(kind);
        if (list) list.push(item);
        else unfiled.set(kind, [item]);
      }
    }
  }

  // Step through the folders: what each shows, its figures, whether it shows at all.
  const children = new Map<string | null, SiteFolder[]>();
  for (const folder of ordered) {
    const parent = parents.get(folder.id) ?? null;
    const list = children.get(parent);
    if (list) list.push(folder);
    else children.set(parent, [folder]);
  }
  const statOf = (folder: SiteFolder, parentAnswers: boolean): FolderStat => {
    const answers = search && (parentAnswers || matches(normalizeText(folder.name)));
    const stat: FolderStat = {
      folder,
      answers,
      shownByKind: new Map(),
      totalByKind: new Map(),
      total: 0,
      shown: 0,
      eye: { shown: 0, hidden: 0 },
      visibleFlag: false,
      children: [],
    };
    const bucket = buckets.get(folder.id);
    if (bucket) {
      for (const [kind, list] of bucket) {
        let shown: SiteItem[] = list;
        if (filtering || answers) {
          const retained = kind === 'poi' && pois ? (answers ? pois.retenusPastilles : pois.retenus) : null;
          shown = list.filter((item) =>
            retained ? retained.has(item.ref!.id) : answers || !search || matches(item.normalise),
          );
        }
        stat.totalByKind.set(kind, list.length);
        stat.total += list.length;
        if (shown.length > 0) stat.shownByKind.set(kind, shown);
        stat.shown += shown.length;
        tally(stat.eye, shown);
      }
    }
    for (const child of children.get(folder.id) ?? []) {
      const sub = statOf(child, answers);
      stat.children.push(sub);
      stat.total += sub.total;
      stat.shown += sub.shown;
      stat.eye.shown += sub.eye.shown;
      stat.eye.hidden += sub.eye.hidden;
    }
    stat.visibleFlag = filtering
      ? stat.shown > 0 || (search && answers)
      : stat.total > 0 || input.dossiersVides || drag !== null;
    if (stat.children.some((sub) => sub.visibleFlag)) stat.visibleFlag = true;
    return stat;
  };
  const tops = (children.get(null) ?? []).map((folder) => statOf(folder, false));

  const rows: SiteRow[] = [];
  const parentOf: number[] = [];
  const comptes = new Map<string, HeaderCount>();
  const yeux = new Map<string, EyeTally>();
  const titres = new Map<string, string>();
  const refsSous = new Map<string, () => { shown: SiteRef[]; all: SiteRef[] }>();
  const sousChemins = new Map<string, () => string[]>();
  let spacers = 0;
  let blocks = 0;
  const push = (row: SiteRow, parent: number): number => {
    rows.push(row);
    parentOf.push(parent);
    return rows.length - 1;
  };
  const spacer = (height: number) => {
    push({ sorte: 'espace', cle: `espace:${spacers++}`, niveau: 0, conteneur: null, hauteur: height }, -1);
  };
  const countOf = (shown: number, total: number): HeaderCount =>
    filtering && shown < total ? { n: shown, of: total } : { n: filtering ? shown : total };
  const refs = (list: readonly SiteItem[]) => list.flatMap((item) => (item.ref ? [item.ref] : []));

  const emitItems = (list: readonly SiteItem[], level: number, parent: number, conteneur: SiteContainer) => {
    for (const item of list) push({ sorte: 'element', cle: item.cle, niveau: level, conteneur, ref: item.ref, item }, parent);
  };

  const folderRefs = (stat: FolderStat, shownOnly: boolean): SiteRef[] => {
    const out: SiteRef[] = [];
    for (const sub of stat.children) out.push(...folderRefs(sub, shownOnly));
    const bucket = buckets.get(stat.folder.id);
    for (const { kind } of SITE_KINDS) {
      const list = shownOnly ? stat.shownByKind.get(kind) : bucket?.get(kind);
      if (list) out.push(...refs(list));
    }
    return out;
  };
  const folderSubPaths = (stat: FolderStat): string[] => {
    const out: string[] = [];
    for (const sub of stat.children) out.push(`dossier/${sub.folder.id}`, ...folderSubPaths(sub));
    for (const [kind, total] of stat.totalByKind) if (total > OPEN_LIMIT) out.push(`dossier/${stat.folder.id}/${kind}`);
    return out;
  };

  const emitFolder = (stat: FolderStat, level: number, parent: number) => {
    const { folder } = stat;
    const key = `dossier:${folder.id}`;
    const path = `dossier/${folder.id}`;
    const count = countOf(stat.shown, stat.total);
    const dragged = drag?.dossierId === folder.id;
    const open = openOf(path, () => stat.total <= OPEN_LIMIT, false, stat.total === 0) && !dragged;
    const conteneur: SiteContainer = { sorte: 'dossier', id: folder.id };
    const at = push(
      { sorte: 'dossier', cle: key, niveau: level, conteneur, ouvert: open, fin: 0, chemin: path, id: folder.id, parentId: parents.get(folder.id) ?? null, compte: count.n, nom: folder.name },
      parent,
    );
    comptes.set(key, count);
    yeux.set(key, stat.eye);
    titres.set(key, folder.name);
    refsSous.set(key, () => ({ shown: folderRefs(stat, true), all: folderRefs(stat, false) }));
    sousChemins.set(key, () => folderSubPaths(stat));
    if (open) {
      const before = rows.length;
      for (const sub of stat.children) if (sub.visibleFlag) emitFolder(sub, level + 1, at);
      for (const { kind } of SITE_KINDS) {
        const shown = stat.shownByKind.get(kind);
        if (!shown) continue;
        const total = stat.totalByKind.get(kind) ?? shown.length;
        if (total <= OPEN_LIMIT) {
          emitItems(shown, level + 1, at, conteneur);
          continue;
        }
        const subKey = `sorte:${folder.id}:${kind}`;
        const subPath = `${path}/${kind}`;
        const subOpen = openOf(subPath, () => false);
        const subCount = filtering && shown.length < total ? { n: shown.length, of: total } : { n: shown.length };
        const sub = push(
          { sorte: 'sorte', cle: subKey, niveau: level + 1, conteneur, ouvert: subOpen, fin: 0, chemin: subPath, dossierId: folder.id, kind, compte: subCount.n },
          at,
        );
        const eye = { shown: 0, hidden: 0 };
        tally(eye, shown);
        comptes.set(subKey, subCount);
        yeux.set(subKey, eye);
        titres.set(subKey, KIND_LABEL.get(kind)!);
        const all = buckets.get(folder.id)?.get(kind) ?? [];
        refsSous.set(subKey, () => ({ shown: refs(shown), all: refs(all) }));
        if (subOpen) emitItems(shown, level + 2, sub, conteneur);
        (rows[sub] as { fin: number }).fin = rows.length;
      }
      if (rows.length === before) {
        push({ sorte: 'aide', cle: `aide:${key}`, niveau: level + 1, conteneur, texte: EMPTY_FOLDER_HELP }, at);
      }
    }
    (rows[at] as { fin: number }).fin = rows.length;
  };

  const shownTops = tops.filter((stat) => stat.visibleFlag);
  for (const stat of shownTops) {
    if (blocks > 0) spacer(SPACER_BLOCK);
    blocks += 1;
    emitFolder(stat, 0, -1);
  }
  const foldersShown = shownTops.length > 0;
  let familiesEmitted = 0;
  const familySpacer = () => {
    if (blocks > 0) spacer(familiesEmitted === 0 && foldersShown ? SPACER_FAMILIES : SPACER_BLOCK);
    blocks += 1;
    familiesEmitted += 1;
  };

  // Families in their order; the points have their own rules.
  const poiGroupOf = new Map<string, string>();
  for (const family of SITE_FAMILIES) {
    const key = `famille:${family.key}`;
    const conteneur: SiteContainer = { sorte: 'famille', famille: family.key };
    if (family.key === 'pois') {
      if (pois) emitPoiFamily(key, conteneur);
      continue;
    }
    const kind = KIND_OF_FAMILY.get(family.key);
    const all = kind ? (unfiled.get(kind) ?? []) : [];
    const shown = search ? all.filter((item) => matches(item.normalise)) : all;
    const special = family.key === 'terrains' ? items.contexte : family.key === 'houle' ? items.houle : null;
    const specialShown = special !== null && (!search || matches(special.normalise));
    const total = all.length + (special ? 1 : 0);
    const shownCount = shown.length + (specialShown ? 1 : 0);
    const carried = kind !== undefined && drag?.kinds.has(kind) === true;
    if (shownCount === 0 && !carried) continue;
    familySpacer();
    const open = openOf(family.key, () => total <= OPEN_LIMIT, false, total === 0);
    const count = countOf(shownCount, total);
    const at = push({ sorte: 'famille', cle: key, niveau: 0, conteneur, ouvert: open, fin: 0, chemin: family.key, famille: family.key, compte: count.n }, -1);
    const eye = { shown: 0, hidden: 0 };
    tally(eye, shown);
    if (specialShown) tally(eye, [special]);
    comptes.set(key, count);
    yeux.set(key, eye);
    titres.set(key, family.label);
    refsSous.set(key, () => ({ shown: refs(shown), all: refs(all) }));
    if (open) {
      emitItems(shown, 1, at, conteneur);
      if (specialShown) emitItems([special], 1, at, conteneur);
      if (shownCount === 0) push({ sorte: 'aide', cle: `aide:${key}`, niveau: 1, conteneur, texte: EMPTY_FAMILY_HELP }, at);
    }
    (rows[at] as { fin: number }).fin = rows.length;
  }

  function emitPoiFamily(key: string, conteneur: SiteContainer) {
    const model = pois!;
    const byId = poiItemsById();
    const unfiledIds = new Set((unfiled.get('poi') ?? []).map((item) => item.ref!.id));
    const kept = (id: string) => unfiledIds.has(id) && (!filtering || model.retenus.has(id));
    const groupIds = (group: SitePoiGroup): string[] => group.ids.filter(kept);
    const groupTotal = (group: SitePoiGroup): number =>
      groupIds(group).length + (group.enfants ?? []).reduce((n, child) => n + groupTotal(child), 0);
    const withPoints = model.groupes.filter((group) => groupTotal(group) > 0);
    const carried = drag?.kinds.has('poi') === true;
    const hasUnfiled = unfiledIds.size > 0 && (!lens || withPoints.length > 0 || model.pastilles);
    if (!hasUnfiled && !carried) return;
    familySpacer();
    const grouped = model.groupBy !== null;
    const lensCount = withPoints.reduce((n, group) => n + groupTotal(group), 0);
    const shownIds = grouped ? null : model.tous.map((p) => p.id).filter(kept);
    const n = lens ? lensCount : grouped ? lensCount : shownIds!.length;
    const count: HeaderCount = filtering && n < unfiledIds.size ? { n, of: unfiledIds.size } : { n: filtering ? n : unfiledIds.size };
    const open = openOf('pois', () => (grouped ? model.groupes.length : unfiledIds.size) <= OPEN_LIMIT, true);
    const at = push({ sorte: 'famille', cle: key, niveau: 0, conteneur, ouvert: open, fin: 0, chemin: 'pois', famille: 'pois', compte: count.n }, -1);
    const shownItems = (ids: readonly string[]) => {
      const out: SiteItem[] = [];
      for (const id of ids) {
        const item = byId.get(id);
        if (item) out.push(item);
      }
      return out;
    };
    const allShown = grouped ? withPoints.flatMap(function flat(g): SiteItem[] { return [...shownItems(groupIds(g)), ...(g.enfants ?? []).flatMap(flat)]; }) : shownItems(shownIds!);
    const eye = { shown: 0, hidden: 0 };
    tally(eye, allShown);
    comptes.set(key, count);
    yeux.set(key, eye);
    titres.set(key, 'Points of interest');
    refsSous.set(key, () => ({ shown: refs(allShown), all: refs(shownItems([...unfiledIds])) }));
    sousChemins.set(key, () => (grouped ? model.groupes.map((group) => `pois/${model.groupBy}/${group.cle}`) : []));
    if (open) {
      if (input.outilsPois) push({ sorte: 'outils', cle: 'pois-outils', niveau: 1, conteneur, hauteur: model.hauteurOutils }, at);
      if (!grouped) emitItems(allShown, 1, at, conteneur);
      else {
        const several = withPoints.length >= 2;
        let first = true;
        const emitGroup = (group: SitePoiGroup, level: number, parent: number) => {
          const ids = groupIds(group);
          const total = several ? groupTotal(group) : ids.length;
          if (total === 0) return;
          const gKey = `poigroupe:${group.cle}`;
          const gPath = `pois/${model.groupBy}/${group.cle}`;
          const isFirst = first;
          first = false;
          const gOpen = openOf(gPath, () => isFirst, true);
          const g = push({ sorte: 'groupe', cle: gKey, niveau: level, conteneur, ouvert: gOpen, fin: 0, chemin: gPath, compte: total, couleur: group.couleur }, parent);
          comptes.set(gKey, { n: total });
          yeux.set(gKey, { shown: Math.max(0, total - group.caches), hidden: Math.min(total, group.caches) });
          titres.set(gKey, group.titre);
          refsSous.set(gKey, () => ({ shown: refs(shownItems(ids)), all: refs(shownItems(group.ids)) }));
          if (gOpen) {
            for (const child of group.enfants ?? []) emitGroup(child, level + 1, g);
            emitItems(shownItems(ids), level + 1, g, conteneur);
          }
          (rows[g] as { fin: number }).fin = rows.length;
          for (const id of group.ids) if (!poiGroupOf.has(id)) poiGroupOf.set(id, gPath);
        };
        for (const group of withPoints) emitGroup(group, 1, at);
      }
      if (model.aide === 'filtre') push({ sorte: 'aide', cle: 'aide:pois-filtre', niveau: 1, conteneur, texte: 'No point matches these filters', lien: 'effacer-filtres' }, at);
      else if (model.aide === 'types')
        push({ sorte: 'aide', cle: 'aide:pois-types', niveau: 1, conteneur, texte: 'No point types yet', lien: model.typesDisponibles ? 'types-points' : undefined }, at);
    }
    (rows[at] as { fin: number }).fin = rows.length;
  }

  const allPaths = () => {
    const out: string[] = [];
    const walk = (stat: FolderStat) => {
      out.push(`dossier/${stat.folder.id}`);
      for (const sub of stat.children) walk(sub);
      for (const [kind, total] of stat.totalByKind) if (total > OPEN_LIMIT) out.push(`dossier/${stat.folder.id}/${kind}`);
    };
    tops.forEach(walk);
    for (const family of SITE_FAMILIES) if (family.key !== 'pois' || pois) out.push(family.key);
    if (pois?.groupBy != null) for (const group of pois.groupes) out.push(`pois/${pois.groupBy}/${group.cle}`);
    return out;
  };

  const rangs = () => {
    const out = new Map<string, number>();
    const walk = (stat: FolderStat) => {
      for (const sub of stat.children) walk(sub);
      const bucket = buckets.get(stat.folder.id);
      for (const { kind } of SITE_KINDS) for (const item of bucket?.get(kind) ?? []) out.set(item.cle, out.size);
    };
    tops.forEach(walk);
    for (const family of SITE_FAMILIES) {
      const kind = KIND_OF_FAMILY.get(family.key);
      if (kind) for (const item of unfiled.get(kind) ?? []) out.set(item.cle, out.size);
      if (family.key === 'terrains' && items.contexte) out.set('contexte', out.size);
      if (family.key === 'houle' && items.houle) out.set('houle', out.size);
    }
    return out;
  };

  const folderChain = (folderId: string): string[] => {
    const chain: string[] = [];
    for (let id: string | null = folderId; id !== null && chain.length < 8; id = parents.get(id) ?? null) chain.unshift(id);
    return chain;
  };
  const nameIndex = new Map<string, SiteItem>();
  const nameOf = (key: string): string | null => {
    if (key.startsWith('dossier:')) return byId.get(key.slice(8))?.name ?? null;
    if (nameIndex.size === 0) {
      for (const list of items.parKind.values()) for (const item of list) nameIndex.set(item.cle, item);
      if (items.contexte) nameIndex.set('contexte', items.contexte);
      if (items.houle) nameIndex.set('houle', items.houle);
    }
    return nameIndex.get(key)?.nom ?? null;
  };
  const above = (key: string) => {
    if (key.startsWith('dossier:')) {
      const chain = folderChain(key.slice(8)).slice(0, -1);
      return { chemins: chain.map((id) => `dossier/${id}`), entetes: chain.map((id) => `dossier:${id}`) };
    }
    if (nameOf(key) === null) return null;
    const folderId = folderOfKey.get(key);
    if (folderId !== undefined) {
      const chain = folderChain(folderId);
      const chemins = chain.map((id) => `dossier/${id}`);
      const entetes = chain.map((id) => `dossier:${id}`);
      const kind = key.slice(0, key.indexOf(':')) as SiteKind;
      if ((buckets.get(folderId)?.get(kind)?.length ?? 0) > OPEN_LIMIT) {
        chemins.push(`dossier/${folderId}/${kind}`);
        entetes.push(`sorte:${folderId}:${kind}`);
      }
      return { chemins, entetes };
    }
    const kind = key === 'contexte' ? 'terrain' : key === 'houle' ? null : (key.slice(0, key.indexOf(':')) as SiteKind);
    const family: SiteFamilyKey = kind === null ? 'houle' : FAMILY_OF_KIND.get(kind)!;
    const chemins: string[] = [family];
    const entetes = [`famille:${family}`];
    const group = poiGroupOf.get(key.slice(4));
    if (kind === 'poi' && group) {
      chemins.push(group);
      entetes.push(`poigroupe:${group.slice(group.lastIndexOf('/') + 1)}`);
    }
    return { chemins, entetes };
  };

  return new SiteRowModel({
    rows,
    parent: Int32Array.from(parentOf),
    comptes,
    yeux,
    titres,
    refsSous,
    sousChemins,
    chemins: allPaths,
    rangs,
    above,
    dossierDe: (key) => (key.startsWith('dossier:') ? (parents.get(key.slice(8)) ?? null) : (folderOfKey.get(key) ?? null)),
    nomDe: nameOf,
    dossiersEnOrdre: ordered,
  });
}
