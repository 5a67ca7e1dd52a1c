import { buildSiteFiling, expandDiveRefs } from '../folders/filing';
import { applySitePlacements, fileSiteItems, listSitePlacements, unfileSiteItems } from '../folders/filingService';
import { collapseWhitespace, effectiveParents } from '../folders/folderRecord';
import { nextFolderName, orderSiteFolders } from '../folders/folderOrder';
import { createSiteFolder, deleteFolderTree, listSiteFolders, placeSiteFolder, renameSiteFolder } from '../folders/folderService';
import { planUngroup, snapshotFolderTree } from '../folders/folderTree';
import { compareKinds } from '../folders/kinds';
import { checkFolderPlacement, placeAmongSiblings } from '../folders/placement';
import { countPhrase, parseSiteRef, siteRefKey, type SiteRef } from '../folders/siteRef';
import { putSiteFolderBack, restoreFolderSnapshot, ungroupSiteFolder } from '../folders/treeService';
import type { FolderSnapshot, SiteDive, SiteFilingMap, SiteFolder, SitePlacement } from '../folders/types';
import type { SiteAddKey } from '../kinds/kindFacts';
import { SITE_KIND_ENTRIES } from '../kinds/index';
import type { SiteKindEntry } from '../kinds/siteKindEntry';
import type { SiteKindField } from '../kinds/siteKindProps';
import type { SiteNotice } from '../bulk/bulkTexts';
import { CAPTURE_TICK_MS, captureKindOf, startCapture, tickCapture, type AutoFilingCapture } from './autoFiling';
import { added, FolderOverlays, placed, putBack, removedTree, renamed, restored, ungrouped, type FolderTransform } from './folderOverlays';
import { deletionQuestion, familiesText, folderDeletionTexts, itemsText, moveText, type FolderDeletionTexts } from './texts';
import type { CaptureKind, FilingPair, SiteControllerProps, SitePoiRecord, SiteUndoAction, SiteUndoStep } from './types';
import { messageOf, WriteQueue } from './writeQueue';

export const UNDO_DEPTH = 20;
const NO_POIS: readonly SitePoiRecord[] = [];
// One empty list for a window without dives, so the caches keyed on it still hit.
const NO_DIVES: readonly SiteDive[] = [];

const sameFolders = (a: readonly SitePoiRecord[], b: readonly SitePoiRecord[]) =>
  a === b || (a.length === b.length && a.every((poi, i) => poi.id === b[i].id && poi.folderId === b[i].folderId));

interface Found {
  entry: SiteKindEntry | null;
  record: unknown;
  all: readonly unknown[];
}

interface ShownNotice {
  texte: string;
  n: number;
  at: number;
  step: SiteUndoStep | null;
}

interface LastCreation {
  folderId: string;
  refs: SiteRef[];
  n: number;
  step: SiteUndoStep;
}

/** The delete-folder dialog while it is open. */
export interface FolderDialogState {
  folderId: string;
  snapshot: FolderSnapshot;
  members: SiteRef[];
  texts: FolderDeletionTexts;
}

const pushCapped = (stack: SiteUndoStep[], step: SiteUndoStep) => {
  stack.push(step);
  if (stack.length > UNDO_DEPTH) stack.shift();
};

const without = (stack: SiteUndoStep[], step: SiteUndoStep) => {
  const at = stack.indexOf(step);
  if (at >= 0) stack.splice(at, 1);
};

function uniqueRefs(refs: readonly SiteRef[]): SiteRef[] {
  const seen = new Set<string>();
  return refs.filter((ref) => {
    const key = siteRefKey(ref);
    if (seen.has(key)) return false;
    seen.add(key);
    return true;
  });
}

const creationText = (name: string, refs: readonly SiteRef[]) =>
  refs.length > 0 ? `Created folder ${name} with ${countPhrase(refs)}` : `Created folder ${name}`;

/**
 * The site list's state behind its folders: optimistic overlays over serialised writes, the choice of
 * several items, undo and redo, auto filing and the deletions. The hook feeds it the window's props.
 */
export class SiteController {
  props: SiteControllerProps;
  private projectId: string;
  private ownFolders: readonly SiteFolder[] = [];
  private placements: readonly SitePlacement[] = [];
  private readonly overlays: FolderOverlays;
  private readonly queue: WriteQueue;
  private undoStack: SiteUndoStep[] = [];
  private redoStack: SiteUndoStep[] = [];
  private notice: ShownNotice | null = null;
  private noticeCount = 0;
  private last: LastCreation | null = null;
  private capture: AutoFilingCapture | null = null;
  private timer: ReturnType<typeof setInterval> | null = null;
  private siteChoice: string[] = [];
  private dialog: FolderDialogState | null = null;
  private target: string | null = null;
  private lastSelection: string | null = null;
  private opened: string | null = null;
  private noticeView: { n: number; view: SiteNotice } | null = null;
  private listeners = new Set<() => void>();
  private versionCount = 0;
  private filingCache: { key: unknown[]; pois: readonly SitePoiRecord[]; value: Map<string, string> } | null = null;
  private indexCache: { key: unknown[]; value: Map<string, Found> } | null = null;

  constructor(props: SiteControllerProps) {
    this.props = props;
    this.projectId = props.projectId;
    this.overlays = new FolderOverlays(() => this.changed());
    this.queue = new WriteQueue({
      project: () => this.projectId,
      reload: () => this.reloadNow(),
      failed: (message) => this.props.announce(`Couldn't save · ${message}`),
    });
  }

  // ---- store plumbing ----

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  version = (): number => this.versionCount;

  private changed() {
    this.versionCount += 1;
    for (const listener of [...this.listeners]) listener();
  }

  /** Pending writes, reloads included. */
  get pendingWrites(): number {
    return this.queue.size;
  }

  /** Settles once every write queued so far has. */
  settled(): Promise<void> {
    return this.queue.idle();
  }

  dispose(): void {
    this.stopCapture();
    this.listeners.clear();
  }

  /** New props from the window, safe during a render. */
  update(props: SiteControllerProps): void {
    this.props = props;
  }

  /** After a render: a new project starts everything again; the choice follows the viewer. */
  sync(): void {
    if (this.opened !== this.props.projectId) {
      this.projectId = this.props.projectId;
      this.opened = this.projectId;
      this.open();
    }
    this.keepChoice();
  }

  private open() {
    this.overlays.clear();
    this.queue.reset();
    this.placements = [];
    this.ownFolders = [];
    this.siteChoice = [];
    this.notice = null;
    this.dialog = null;
    this.undoStack = [];
    this.redoStack = [];
    this.last = null;
    this.stopCapture();
    this.target = this.props.getPoiTargetFolder?.(this.projectId) ?? null;
    const project = this.projectId;
    this.loadFrom(project).catch((error: unknown) => {
      if (project === this.projectId) this.props.announce(`Couldn't load the site folders · ${messageOf(error)}`);
    });
    this.changed();
  }

  private async loadFrom(project: string) {
    const [folders, placements] = await Promise.all([
      this.props.org ? Promise.resolve(this.props.org.reload()).then(() => null) : listSiteFolders(project),
      listSitePlacements(project),
    ]);
    if (project !== this.projectId) return;
    // Without the points' controller the list shows the site family's folders, read here.
    if (folders) this.ownFolders = folders.filter((folder) => folder.family === 'site');
    this.placements = placements;
    this.changed();
  }

  private reloadNow(): Promise<void> {
    return this.loadFrom(this.projectId);
  }

  /** Queues a reload of folders and placements. */
  reload = (): void => {
    void this.queue.reload();
  };

  // ---- what the list shows ----

  folders(): readonly SiteFolder[] {
    return this.overlays.apply(this.props.org?.folders ?? this.ownFolders);
  }

  private ordered(): SiteFolder[] {
    return orderSiteFolders(this.folders());
  }

  filing(): SiteFilingMap {
    const folders = this.folders();
    const pois = this.props.pois ?? NO_POIS;
    const dives = this.props.plongees ?? NO_DIVES;
    const key = [folders, this.placements, dives];
    const cached = this.filingCache;
    // Of the points the filing reads only their folders: a comment typed keeps the same map.
    if (cached && cached.key.every((part, i) => part === key[i]) && sameFolders(cached.pois, pois)) {
      cached.pois = pois;
      return cached.value;
    }
    const value = buildSiteFiling({ folders, pois, placements: this.placements, dives });
    this.filingCache = { key, pois, value };
    return value;
  }

  private index(): Map<string, Found> {
    const { kinds, pois = NO_POIS, plongees = NO_DIVES } = this.props;
    const key = [kinds, pois, plongees];
    if (this.indexCache && this.indexCache.key.every((part, i) => part === key[i])) return this.indexCache.value;
    const value = new Map<string, Found>();
    for (const entry of SITE_KIND_ENTRIES) {
      const all = entry.records(kinds);
      for (const record of all ?? []) value.set(siteRefKey({ kind: entry.kind, id: entry.id(record) }), { entry, record, all: all! });
    }
    for (const poi of pois) value.set(siteRefKey({ kind: 'poi', id: poi.id }), { entry: null, record: poi, all: pois });
    for (const dive of plongees) value.set(siteRefKey({ kind: 'plongee', id: dive.id }), { entry: null, record: dive, all: plongees });
    this.indexCache = { key, value };
    return value;
  }

  private exists = (ref: SiteRef): boolean => this.index().has(siteRefKey(ref));

  private idsOf(kind: CaptureKind): string[] {
    if (kind === 'poi') return (this.props.pois ?? NO_POIS).map((poi) => poi.id);
    const entry = SITE_KIND_ENTRIES.find((candidate) => candidate.kind === kind);
    return (entry?.records(this.props.kinds) ?? []).map((record) => entry!.id(record));
  }

  nameOf = (ref: SiteRef): string | null => {
    const found = this.index().get(siteRefKey(ref));
    if (!found) return null;
    if (found.entry) return found.entry.nomDansTextes?.(found.record, found.all) ?? found.entry.contents(found.record, found.all).nom;
    return ref.kind === 'poi' ? ((found.record as SitePoiRecord).name ?? null) : null;
  };

  private terrainOf(ref: SiteRef): string | null {
    const found = this.index().get(siteRefKey(ref));
    return found?.entry?.terrainOf?.(found.record) ?? null;
  }

  private field(kind: string): SiteKindField<unknown> | undefined {
    return (this.props.kinds as Record<string, SiteKindField<unknown> | undefined>)[kind];
  }

  private folderById(id: string): SiteFolder | undefined {
    return this.folders().find((folder) => folder.id === id);
  }

  private folderText(id: string | null): string {
    return (id !== null && this.folderById(id)?.name) || 'a folder';
  }

  private items(refs: readonly SiteRef[]): string {
    return itemsText(refs, this.nameOf);
  }

  choice(): string[] {
    // Read on every render: the index of every record is built only when there is a choice to check.
    const site = this.siteChoice.length === 0 ? [] : this.siteChoice.filter((key) => this.index().has(key));
    const pois = (this.props.org?.choice ?? []).map((id) => siteRefKey({ kind: 'poi', id }));
    return site.length + pois.length >= 2 ? [...site, ...pois] : [];
  }

  siteNotice(): SiteNotice | null {
    const shown = this.notice;
    if (!shown) return null;
    const step = shown.step;
    const stamp = shown.n * 2 + (step ? 1 : 0);
    if (this.noticeView?.n !== stamp) {
      this.noticeView = { n: stamp, view: { texte: shown.texte, at: shown.at, onUndo: step ? () => this.undoStep(step) : undefined } };
    }
    return this.noticeView.view;
  }

  poiTargetFolder(): string | null {
    return this.target !== null && this.folderById(this.target) ? this.target : null;
  }

  folderDialog(): FolderDialogState | null {
    return this.dialog;
  }

  canUndo(): boolean {
    return this.undoStack.length > 0;
  }

  canRedo(): boolean {
    return this.redoStack.length > 0;
  }

  // ---- optimistic filing ----

  private fileOptimistic(pairs: readonly FilingPair[]) {
    const pois = new Map<string, string | null>();
    const others = new Map<string, { kind: string; id: string; folderId: string | null }>();
    for (const { ref, folderId } of pairs) {
      if (ref.kind === 'poi') {
        pois.set(ref.id, folderId);
        continue;
      }
      for (const one of expandDiveRefs([ref], this.props.plongees ?? [])) {
        const key = siteRefKey(one);
        others.delete(key);
        others.set(key, { kind: one.kind, id: one.id, folderId });
      }
    }
    if (pois.size > 0) {
      this.props.setPois?.((list) => list.map((poi) => (pois.has(poi.id) ? { ...poi, folderId: pois.get(poi.id)! } : poi)));
    }
    if (others.size > 0) {
      const kept = this.placements.filter((placement) => !others.has(siteRefKey(placement)));
      const appended = [...others.values()].filter((p): p is SitePlacement => p.folderId !== null) as SitePlacement[];
      this.placements = [...kept, ...appended];
      this.changed();
    }
  }

  private pairsNow(refs: readonly SiteRef[]): FilingPair[] {
    const filing = this.filing();
    return refs.map((ref) => ({ ref, folderId: filing.get(siteRefKey(ref)) ?? null }));
  }

  // ---- steps and notices ----

  private show(texte: string, step: SiteUndoStep | null) {
    this.noticeCount += 1;
    this.notice = { texte, n: this.noticeCount, at: performance.now(), step };
    this.changed();
  }

  private record(step: SiteUndoStep, notice = true) {
    pushCapped(this.undoStack, step);
    this.redoStack = [];
    if (notice) this.show(step.texte, step);
    else this.changed();
  }

  private dropStep(step: SiteUndoStep) {
    without(this.undoStack, step);
    without(this.redoStack, step);
    if (this.notice?.step === step) this.notice = { ...this.notice, step: null };
    this.changed();
  }

  onSiteUndo = (): void => {
    const step = this.undoStack.pop();
    if (!step) return;
    pushCapped(this.redoStack, step);
    this.show(`Undone · ${step.texte}`, null);
    this.runActions(step.defaire, 'undo');
  };

  onSiteRedo = (): void => {
    const step = this.redoStack.pop();
    if (!step) return;
    pushCapped(this.undoStack, step);
    this.show(`Redone · ${step.texte}`, step);
    this.runActions(step.refaire, 'redo');
  };

  /** The notice's Undo: its own step, even one deeper in the stack. */
  private undoStep(step: SiteUndoStep) {
    const at = this.undoStack.indexOf(step);
    if (at < 0) return;
    if (at === this.undoStack.length - 1) return this.onSiteUndo();
    without(this.undoStack, step);
    without(this.redoStack, step);
    this.show(`Undone · ${step.texte}`, null);
    this.runActions(step.defaire, 'undo');
  }

  private runActions(actions: readonly SiteUndoAction[], mode: 'undo' | 'redo') {
    const removers: (() => void)[] = [];
    void this.queue.push(async () => {
      try {
        for (const action of actions) removers.push(await this.perform(action));
      } catch (error) {
        this.props.announce(`Couldn't ${mode} · ${messageOf(error)}`);
      }
    });
    void this.queue.reload([() => removers.forEach((remove) => remove())]);
  }

  /** One undo or redo action: shown at once, then written; what is gone is skipped. */
  private async perform(action: SiteUndoAction): Promise<() => void> {
    const project = this.projectId;
    const dives = { dives: this.props.plongees ?? [] };
    const none = () => undefined;
    const has = (id: string | null) => id === null || this.folderById(id) !== undefined;
    const overlay = (transform: FolderTransform) => this.overlays.add(transform);
    switch (action.sorte) {
      case 'placements': {
        const pairs = action.avant.filter((pair) => this.exists(pair.ref) && has(pair.folderId));
        if (pairs.length === 0) return none;
        this.fileOptimistic(pairs);
        await applySitePlacements(project, pairs, dives);
        return none;
      }
      case 'nom': {
        if (!this.folderById(action.id)) return none;
        const remove = overlay(renamed(action.id, action.nom));
        await renameSiteFolder(action.id, action.nom);
        return remove;
      }
      case 'place': {
        if (!this.folderById(action.id)) return none;
        const remove = overlay(putBack(action.id, action.parentId, action.sortOrder));
        await putSiteFolderBack(project, action.id, action.parentId, action.sortOrder);
        return remove;
      }
      case 'placer': {
        if (!this.folderById(action.id) || !has(action.parentId)) return none;
        const remove = overlay(this.placing(action.id, action.parentId, action.avantId));
        await placeSiteFolder(action.id, action.parentId, action.avantId);
        return remove;
      }
      case 'restaurer': {
        const members = action.instantane.members.filter((member) => this.exists(member.ref));
        const remove = overlay(restored(action.instantane.folders));
        this.fileOptimistic(members);
        await restoreFolderSnapshot(project, { folders: action.instantane.folders, members }, dives);
        return remove;
      }
      case 'supprimer': {
        const snapshot = snapshotFolderTree(action.id, this.folders(), this.filing());
        if (snapshot.folders.length === 0) return none;
        this.fileOptimistic(snapshot.members.map(({ ref }) => ({ ref, folderId: null })));
        const remove = overlay(removedTree(new Set(snapshot.folders.map((folder) => folder.id))));
        await deleteFolderTree(project, action.id);
        return remove;
      }
      case 'degrouper': {
        if (!this.folderById(action.id)) return none;
        const filing = this.filing();
        const plan = planUngroup(action.id, this.folders(), filing);
        this.fileOptimistic(plan.members);
        const remove = overlay(ungrouped(action.id, plan));
        await ungroupSiteFolder(project, action.id, filing, dives);
        return remove;
      }
    }
  }

  private placing(id: string, parentId: string | null, beforeId: string | null): FolderTransform {
    return (folders) => {
      const parents = effectiveParents(folders);
      const siblings = folders.filter((folder) => parents.get(folder.id) === parentId);
      const { sortOrder, renumbering } = placeAmongSiblings(siblings, beforeId, id);
      return placed(id, parentId, sortOrder, renumbering)(folders);
    };
  }

  // ---- the handlers ----

  onItemsMove = (refs: SiteRef[], folderId: string | null): void => {
    if (folderId !== null && !this.folderById(folderId)) return;
    const filing = this.filing();
    const keep = uniqueRefs(refs).filter((ref) => this.exists(ref) && (filing.get(siteRefKey(ref)) ?? null) !== folderId);
    if (keep.length === 0) return;
    const avant = this.pairsNow(keep);
    const items = this.items(keep);
    const sources = new Set(avant.map((pair) => pair.folderId));
    const fromOne = sources.size === 1 ? [...sources][0] : null;
    const texte = moveText(items, folderId === null ? null : this.folderText(folderId), fromOne === null ? null : this.folderText(fromOne));
    const pairs = keep.map((ref) => ({ ref, folderId }));
    this.fileOptimistic(pairs);
    const step: SiteUndoStep = { texte, defaire: [{ sorte: 'placements', avant }], refaire: [{ sorte: 'placements', avant: pairs }] };
    this.record(step);
    const project = this.projectId;
    const dives = this.props.plongees ?? [];
    void this.queue.push(async () => {
      try {
        await fileSiteItems(project, keep, folderId, { dives });
      } catch (error) {
        this.dropStep(step);
        this.fileOptimistic(avant);
        this.show(`Couldn't move ${items} · ${messageOf(error)}`, null);
      }
    });
    void this.queue.reload();
  };

  onSiteFolderCreate = (input: { parentId: string | null; refs: SiteRef[]; name?: string }): Promise<string | null> => {
    const given = collapseWhitespace(input.name ?? '');
    const name = given || nextFolderName(this.folders(), input.parentId);
    const keep = uniqueRefs(input.refs).filter(this.exists);
    const project = this.projectId;
    const dives = this.props.plongees ?? [];
    return new Promise((resolve) => {
      void this.queue
        .push(async () => {
          let folder: SiteFolder;
          try {
            folder = await createSiteFolder(project, name, input.parentId, { family: 'site', position: 'first' });
          } catch (error) {
            this.props.announce(`Couldn't create the folder · ${messageOf(error)}`);
            resolve(null);
            return;
          }
          const remove = this.overlays.add(added(folder));
          const avant = this.pairsNow(keep);
          const into = keep.map((ref) => ({ ref, folderId: folder.id }));
          if (keep.length > 0) this.fileOptimistic(into);
          const step: SiteUndoStep = {
            texte: creationText(folder.name, keep),
            defaire: [{ sorte: 'placements', avant }, { sorte: 'supprimer', id: folder.id }],
            refaire: [{ sorte: 'restaurer', instantane: { folders: [folder], members: into } }],
          };
          const notice = keep.length > 0 || given !== '';
          this.record(step, notice);
          this.last = { folderId: folder.id, refs: keep, n: notice ? this.noticeCount : 0, step };
          resolve(folder.id);
          if (keep.length > 0) {
            try {
              await fileSiteItems(project, keep, folder.id, { dives });
            } catch (error) {
              this.fileOptimistic(avant);
              this.props.announce(`Couldn't move ${this.items(keep)} · ${messageOf(error)}`);
            }
          }
          void this.queue.reload([remove]);
        })
        .finally(() => resolve(null));
    });
  };

  onSiteFolderRename = (id: string, name: string): void => {
    const nom = collapseWhitespace(name);
    const folder = this.folderById(id);
    if (!folder || nom === '' || nom === folder.name) return;
    const remove = this.overlays.add(renamed(id, nom));
    const last = this.last;
    let step: SiteUndoStep | null = null;
    if (last && last.folderId === id && this.undoStack[this.undoStack.length - 1] === last.step) {
      last.step.texte = creationText(nom, last.refs);
      last.step.refaire = last.step.refaire.map((action) =>
        action.sorte === 'restaurer'
          ? { ...action, instantane: { ...action.instantane, folders: action.instantane.folders.map((f) => (f.id === id ? { ...f, name: nom } : f)) } }
          : action,
      );
      this.show(last.step.texte, last.step);
      last.n = this.noticeCount;
    } else {
      step = { texte: `Renamed folder ${folder.name} to ${nom}`, defaire: [{ sorte: 'nom', id, nom: folder.name }], refaire: [{ sorte: 'nom', id, nom }] };
      this.record(step);
    }
    void this.queue.push(async () => {
      try {
        await renameSiteFolder(id, nom);
      } catch (error) {
        if (step) this.dropStep(step);
        this.props.announce(`Couldn't rename the folder · ${messageOf(error)}`);
      }
    });
    void this.queue.reload([remove]);
  };

  onSiteFolderPlace = (id: string, parentId: string | null, beforeId: string | null): void => {
    const folders = this.ordered();
    const folder = folders.find((f) => f.id === id);
    if (!folder) return;
    const refusal = checkFolderPlacement(id, parentId, folders);
    if (refusal !== null) return this.show(refusal, null);
    const parents = effectiveParents(folders);
    const oldParent = parents.get(id) ?? null;
    const next = orderSiteFolders(this.placing(id, parentId, beforeId)(folders));
    const nextParents = effectiveParents(next);
    const siblingsOf = (list: SiteFolder[], of: Map<string, string | null>) => list.filter((f) => of.get(f.id) === parentId).map((f) => f.id);
    const before = siblingsOf(folders, parents);
    const after = siblingsOf(next, nextParents);
    if (oldParent === parentId && before.join('\n') === after.join('\n')) return;
    let texte: string;
    if (oldParent !== parentId) {
      texte = parentId === null ? `Moved folder ${folder.name} to the top level` : `Moved folder ${folder.name} into ${this.folderText(parentId)}`;
    } else {
      const at = after.indexOf(id);
      const name = (fid: string) => next.find((f) => f.id === fid)!.name;
      if (at + 1 < after.length) texte = `Moved folder ${folder.name} above ${name(after[at + 1])}`;
      else if (at > 0) texte = `Moved folder ${folder.name} below ${name(after[at - 1])}`;
      else texte = `Moved folder ${folder.name}`;
    }
    const remove = this.overlays.add(this.placing(id, parentId, beforeId));
    const step: SiteUndoStep = {
      texte,
      defaire: [{ sorte: 'place', id, parentId: oldParent, sortOrder: folder.sortOrder }],
      refaire: [{ sorte: 'placer', id, parentId, avantId: beforeId }],
    };
    this.record(step);
    void this.queue.push(async () => {
      try {
        await placeSiteFolder(id, parentId, beforeId);
      } catch (error) {
        this.dropStep(step);
        remove();
        this.show(`Couldn't move the folder · ${messageOf(error)}`, null);
      }
    });
    void this.queue.reload([remove]);
  };

  onSiteFolderUngroup = (id: string): void => {
    const folders = this.folders();
    const folder = folders.find((f) => f.id === id);
    if (!folder) return;
    const filing = this.filing();
    const snapshot = snapshotFolderTree(id, folders, filing);
    const plan = planUngroup(id, folders, filing);
    this.fileOptimistic(plan.members);
    const remove = this.overlays.add(ungrouped(id, plan));
    const step: SiteUndoStep = {
      texte: `Ungrouped ${folder.name}`,
      defaire: [{ sorte: 'restaurer', instantane: snapshot }],
      refaire: [{ sorte: 'degrouper', id }],
    };
    this.record(step);
    const project = this.projectId;
    const dives = this.props.plongees ?? [];
    void this.queue.push(async () => {
      try {
        await ungroupSiteFolder(project, id, filing, { dives });
      } catch (error) {
        this.dropStep(step);
        remove();
        this.fileOptimistic(snapshot.members);
        this.show(`Couldn't ungroup the folder · ${messageOf(error)}`, null);
      }
    });
    void this.queue.reload([remove]);
  };

  /** Imagery and shapefiles on the terrains that are not being deleted themselves. */
  private drapedOn(terrains: ReadonlySet<string>, deleting: ReadonlySet<string>) {
    let imagery = 0;
    let vectors = 0;
    for (const [key, found] of this.index()) {
      const ref = parseSiteRef(key);
      if (!ref || (ref.kind !== 'imagery' && ref.kind !== 'vector') || deleting.has(key)) continue;
      const on = found.entry?.terrainOf?.(found.record);
      if (on == null || !terrains.has(on)) continue;
      if (ref.kind === 'imagery') imagery += 1;
      else vectors += 1;
    }
    return { imagery, vectors };
  }

  onItemsDelete = (refs: SiteRef[]): void => {
    const keep = uniqueRefs(refs)
      .filter((ref) => ref.kind !== 'plongee' && this.exists(ref))
      .sort((a, b) => compareKinds(a.kind, b.kind));
    if (keep.length === 0) return;
    const poiIds = keep.filter((ref) => ref.kind === 'poi').map((ref) => ref.id);
    const onPoisDelete = this.props.org?.onPoisDelete;
    if (poiIds.length === keep.length && onPoisDelete) return onPoisDelete(poiIds);
    const count = poiIds.length > 0 && this.props.countPoiAttachments ? this.props.countPoiAttachments(poiIds).catch(() => 0) : Promise.resolve(0);
    const project = this.projectId;
    void count.then((attachments) => {
      if (project !== this.projectId) return;
      const terrains = new Set(keep.filter((ref) => ref.kind === 'terrain').map((ref) => ref.id));
      const question = deletionQuestion({
        refs: keep,
        nameOf: this.nameOf,
        attachments,
        draped: this.drapedOn(terrains, new Set(keep.map(siteRefKey))),
      });
      this.props.confirm(question.titre, question.message, question.libelle, () => {
        this.queueCascade(keep);
        this.show(`Deleted ${countPhrase(keep)}`, null);
      });
    });
  };

  /** Deletes in order: terrains first, so what lay on them goes with them rather than on its own. */
  private queueCascade(refs: readonly SiteRef[]) {
    void this.queue.push(async () => {
      const byKind = (kind: string) => refs.filter((ref) => ref.kind === kind);
      const deleted: SiteRef[] = [];
      const gone = new Set<string>();
      const deleteNow = async (ref: SiteRef) => {
        const ok = await (this.field(ref.kind)?.deleteNow?.(ref.id) ?? Promise.resolve(false)).catch(() => false);
        if (ok) deleted.push(ref);
        return ok;
      };
      const onGone = (ref: SiteRef) => {
        const terrain = this.terrainOf(ref);
        return terrain !== null && gone.has(terrain);
      };
      // Read before the deletions change the records.
      const lying = new Map<string, string | null>();
      for (const [key, found] of this.index()) lying.set(key, found.entry?.terrainOf?.(found.record) ?? null);
      for (const ref of byKind('terrain')) if (await deleteNow(ref)) gone.add(ref.id);
      for (const ref of [...byKind('imagery'), ...byKind('vector')]) if (!onGone(ref)) await deleteNow(ref);
      const pois = byKind('poi').map((ref) => ref.id);
      if (pois.length > 0) await this.props.supprimerPois?.(pois);
      for (const ref of byKind('measurement')) if (!onGone(ref)) await deleteNow(ref);
      for (const ref of [...byKind('model'), ...byKind('ctd')]) await deleteNow(ref);
      const unfile = [...deleted];
      for (const [key, terrain] of lying) {
        const ref = parseSiteRef(key);
        if (ref && terrain !== null && gone.has(terrain) && ['imagery', 'vector', 'measurement'].includes(ref.kind)) unfile.push(ref);
      }
      const refsOut = uniqueRefs(unfile);
      this.fileOptimistic(refsOut.map((ref) => ({ ref, folderId: null })));
      await unfileSiteItems(this.projectId, refsOut, { dives: this.props.plongees ?? [] }).catch(() => undefined);
      this.siteChoice = [];
      this.props.org?.setChoice([]);
      this.changed();
    });
  }

  onSiteFolderDelete = (id: string): void => {
    const folders = this.folders();
    const folder = folders.find((f) => f.id === id);
    if (!folder) return;
    const snapshot = snapshotFolderTree(id, folders, this.filing());
    const members = snapshot.members.map((member) => member.ref).filter(this.exists);
    if (members.length === 0) return this.deleteFolder(id, snapshot, false);
    const deletable = members.filter((ref) => ref.kind !== 'plongee');
    const terrains = new Set(deletable.filter((ref) => ref.kind === 'terrain').map((ref) => ref.id));
    const texts = folderDeletionTexts({
      name: folder.name,
      members: [...members].sort((a, b) => compareKinds(a.kind, b.kind)),
      subfolders: snapshot.folders.length - 1,
      draped: this.drapedOn(terrains, new Set(deletable.map(siteRefKey))),
    });
    this.dialog = { folderId: id, snapshot, members, texts };
    this.changed();
  };

  /** The dialog's answer: null cancels. */
  answerFolderDialog = (withItems: boolean | null): void => {
    const dialog = this.dialog;
    this.dialog = null;
    this.changed();
    if (!dialog || withItems === null) return;
    this.deleteFolder(dialog.folderId, dialog.snapshot, withItems);
  };

  private deleteFolder(id: string, snapshot: FolderSnapshot, withItems: boolean) {
    const folder = snapshot.folders[0];
    if (!folder || !this.folderById(id)) return;
    const tree = new Set(snapshot.folders.map((f) => f.id));
    if (this.target !== null && tree.has(this.target)) {
      this.target = null;
      this.props.setPoiTargetFolder?.(this.projectId, null);
    }
    const members = snapshot.members.filter((member) => this.exists(member.ref));
    const project = this.projectId;
    const last = this.last;
    const removeFolders = () => this.overlays.add(removedTree(tree));
    if (!withItems && members.length === 0 && last?.folderId === id && last.refs.length === 0 && this.undoStack[this.undoStack.length - 1] === last.step) {
      this.dropStep(last.step);
      if (this.notice && last.n !== 0 && this.notice.n === last.n) this.notice = null;
      this.last = null;
      const remove = removeFolders();
      void this.queue.push(() => deleteFolderTree(project, id).then(() => undefined));
      void this.queue.reload([remove]);
      return;
    }
    const refs = members.map((member) => member.ref);
    if (withItems) {
      const deletable = refs.filter((ref) => ref.kind !== 'plongee');
      this.queueCascade(deletable);
      this.fileOptimistic(refs.map((ref) => ({ ref, folderId: null })));
      const remove = removeFolders();
      void this.queue.push(async () => {
        try {
          await deleteFolderTree(project, id);
        } catch (error) {
          this.props.announce(`Couldn't delete the folder · ${messageOf(error)}`);
        }
      });
      void this.queue.reload([remove]);
      this.show(deletable.length > 0 ? `Deleted folder ${folder.name} and ${countPhrase(deletable)}` : `Deleted folder ${folder.name}`, null);
      return;
    }
    this.fileOptimistic(refs.map((ref) => ({ ref, folderId: null })));
    const remove = removeFolders();
    const step: SiteUndoStep = {
      texte: refs.length === 0 ? `Deleted folder ${folder.name}` : `Deleted folder ${folder.name} · ${countPhrase(refs)} back in ${familiesText(refs)}`,
      defaire: [{ sorte: 'restaurer', instantane: { folders: snapshot.folders, members } }],
      refaire: [{ sorte: 'supprimer', id }],
    };
    this.record(step);
    void this.queue.push(async () => {
      try {
        await deleteFolderTree(project, id);
      } catch (error) {
        this.dropStep(step);
        remove();
        this.fileOptimistic(members);
        this.show(`Couldn't delete the folder · ${messageOf(error)}`, null);
      }
    });
    void this.queue.reload([remove]);
  }

  onItemsVisible = (refs: SiteRef[], visible: boolean): void => {
    const index = this.index();
    const pois: string[] = [];
    for (const ref of uniqueRefs(refs)) {
      const found = index.get(siteRefKey(ref));
      if (!found) continue;
      if (ref.kind === 'poi') {
        const shown = (found.record as SitePoiRecord).visible;
        if (shown !== undefined && shown !== visible) pois.push(ref.id);
        continue;
      }
      const toggle = found.entry?.toggle?.(this.props.kinds);
      const shown = found.entry?.contents(found.record, found.all).visible;
      if (toggle && shown !== null && shown !== undefined && shown !== visible) toggle(ref.id, visible);
    }
    if (pois.length > 0) this.props.org?.apply(pois, { visible });
  };

  onItemsFrame = (refs: SiteRef[]): void => {
    const keep = uniqueRefs(refs)
      .filter(this.exists)
      .sort((a, b) => compareKinds(a.kind, b.kind));
    if (keep.length === 0) return;
    if (keep.every((ref) => ref.kind === 'poi')) return this.props.focusPois?.(keep.map((ref) => ref.id));
    this.props.allerDansSite?.({ type: keep[0].kind, id: keep[0].id });
  };

  onSiteChoice = (keys: string[]): void => {
    const before = this.choice().length;
    const refs = keys.map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null);
    if (keys.length >= 2) {
      this.siteChoice = refs.filter((ref) => ref.kind !== 'poi').map(siteRefKey);
      this.props.org?.setChoice(refs.filter((ref) => ref.kind === 'poi').map((ref) => ref.id));
      this.props.fermerInspecteur?.();
      this.changed();
      return;
    }
    this.siteChoice = [];
    this.props.org?.setChoice([]);
    this.changed();
    if (refs.length === 1 && before >= 2) this.props.choisir?.({ type: refs[0].kind, id: refs[0].id });
  };

  /** The choice keeps only items that exist, holds two or more, and ends when the viewer picks outside it. */
  private keepChoice() {
    const sel = this.props.selection;
    const selKey = sel ? (sel.id === undefined ? sel.type : `${sel.type}:${sel.id}`) : null;
    const moved = selKey !== this.lastSelection;
    this.lastSelection = selKey;
    if (this.siteChoice.length === 0) return;
    const index = this.index();
    let next = this.siteChoice.filter((key) => index.has(key));
    const all = [...next, ...(this.props.org?.choice ?? []).map((id) => `poi:${id}`)];
    if (all.length < 2 || (moved && selKey !== null && !all.includes(selKey))) next = [];
    if (next.length !== this.siteChoice.length) {
      this.siteChoice = next;
      this.changed();
    }
  }

  onItemDuplicate = (ref: SiteRef): void => {
    if (ref.kind !== 'model') return;
    const duplicate = this.field('model')?.duplicate;
    if (!duplicate || !this.exists(ref)) return;
    const folderId = this.filing().get(siteRefKey(ref));
    if (folderId) this.beginCapture(startCapture(folderId, 'model', this.idsOf('model'), Date.now(), true));
    duplicate(ref.id);
  };

  onFolderAdd = (folderId: string, addKey: SiteAddKey): void => {
    const kind = captureKindOf(addKey);
    if (kind) this.beginCapture(startCapture(folderId, kind, this.idsOf(kind), Date.now()));
    this.props.ajouterAuSite?.(addKey);
  };

  onPoiTargetFolder = (id: string | null): void => {
    this.target = id;
    this.props.setPoiTargetFolder?.(this.projectId, id);
    this.changed();
  };

  private beginCapture(capture: AutoFilingCapture) {
    this.stopCapture();
    this.capture = capture;
    this.timer = setInterval(() => this.tick(), CAPTURE_TICK_MS);
  }

  private stopCapture() {
    if (this.timer !== null) clearInterval(this.timer);
    this.timer = null;
    this.capture = null;
  }

  /** Called when the records change and on the capture's own beat. */
  tick = (): void => {
    const capture = this.capture;
    if (!capture) return;
    const active = this.props.ajoutActif?.[capture.kind] === true;
    const { arrivals, ended } = tickCapture(capture, this.idsOf(capture.kind), active, Date.now());
    if (ended) this.stopCapture();
    if (arrivals.length > 0) this.fileArrivals(capture, arrivals);
  };

  private fileArrivals(capture: AutoFilingCapture, ids: string[]) {
    const folderId = capture.folderId;
    if (!this.folderById(folderId)) return;
    const pois = new Map((this.props.pois ?? NO_POIS).map((poi) => [poi.id, poi]));
    // A point placed while new points go to a folder of their own stays there.
    const refs = ids
      .map((id): SiteRef => ({ kind: capture.kind, id }))
      .filter((ref) => ref.kind !== 'poi' || (pois.get(ref.id)?.folderId ?? null) === null);
    if (refs.length === 0) return;
    const items = this.items(refs);
    const folder = this.folderText(folderId);
    const avant = this.pairsNow(refs);
    const pairs = refs.map((ref) => ({ ref, folderId }));
    this.fileOptimistic(pairs);
    const step: SiteUndoStep | null = capture.silent
      ? null
      : { texte: `Added ${items} to ${folder}`, defaire: [{ sorte: 'placements', avant }], refaire: [{ sorte: 'placements', avant: pairs }] };
    if (step) this.record(step);
    const project = this.projectId;
    const dives = this.props.plongees ?? [];
    void this.queue.push(async () => {
      try {
        await fileSiteItems(project, refs, folderId, { dives });
      } catch (error) {
        if (step) this.dropStep(step);
        this.fileOptimistic(avant);
        this.show(`Couldn't add ${items} to ${this.folderText(folderId)} · ${messageOf(error)}`, null);
      }
    });
    void this.queue.reload();
  }
}
