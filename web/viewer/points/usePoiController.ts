import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import {
  applyPoiChange,
  buildPoiExportRows,
  countPoiAttachments,
  deletePois,
  getPoiTargetFolder,
  listPoiTypes,
  listPois,
  listProjectAttachments,
  poiChangeText,
  poiExportFileName,
  poisToCsv,
  poisToGeoJson,
  poisToKml,
  pointsPhrase,
  renamePois,
  restorePoiFields,
  reversePoiChanges,
  savePoiExport,
  setPoiTargetFolder,
  typeForKey as typeOnKey,
  typeRenames,
  updatePois,
  type Poi,
  type PoiChange,
  type PoiDive,
  type PoiExportFormat,
  type PoiExportGroup,
  type PoiType,
  type PoiVehicle,
} from '../../pois';
import { createSiteFolder, deleteFolderTree, listSiteFolders, moveSiteFolder, renameSiteFolder, type SiteFolder } from '../../site';

type PoiList = Poi[] | ((list: Poi[]) => Poi[]);

export interface PoiControllerDeps {
  projectId: string;
  pois: readonly Poi[];
  /** PO1's list setter, which takes a list or an update of it. */
  setPois: (update: PoiList) => void;
  plongees: readonly PoiDive[];
  vehicles: readonly PoiVehicle[];
  selectedPoiId: string | null;
  /** A point: choose it; null: clear the selected point and a point choice. */
  onSelectPoi: (id: string | null) => void;
  confirm: (titre: string, message: string, libelle: string, faire: () => void) => void;
  announce: (texte: string) => void;
  frame: (ids: readonly string[]) => void;
  /** Absent until the types dialog exists: its entries stay hidden. */
  openTypes?: () => void;
}

/** A last change, shown with its Undo for a few seconds. */
export interface PoiNotice {
  texte: string;
  /** ms from the page's start. */
  at: number;
  onUndo?: () => void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));
const NO_SET: ReadonlySet<string> = new Set();

function deleteQuestion(n: number, files: number): { titre: string; message: string; libelle: string } {
  const points = pointsPhrase(n);
  const titre = files > 0 ? `Delete ${points} and their ${files} attached ${files === 1 ? 'file' : 'files'}?` : `Delete ${points}?`;
  return { titre, message: "Their notes, tags and attached files are removed too. This can't be undone.", libelle: `Delete ${points}` };
}

function folderDeleteQuestion(points: number, subfolders: number): string {
  const held = points === 0 ? 'It holds no points.' : `Its ${pointsPhrase(points)} stay in the project, not filed.`;
  const subs = subfolders === 0 ? '' : subfolders === 1 ? ' Its subfolder goes too.' : ` Its ${subfolders} subfolders go too.`;
  return held + subs;
}

const baseName = (path: string) => path.slice(Math.max(path.lastIndexOf('/'), path.lastIndexOf('\\')) + 1);

/** The project window's holder of point folders, types, choice, hover and filter; bulk changes show at once and write behind. */
export function usePoiController(deps: PoiControllerDeps) {
  const { projectId, pois } = deps;
  const live = useRef(deps);
  live.current = deps;
  const listRef = useRef<readonly Poi[]>(pois);
  listRef.current = pois;

  const [folders, setFolders] = useState<SiteFolder[]>([]);
  const [types, setTypes] = useState<PoiType[]>([]);
  const foldersRef = useRef(folders);
  foldersRef.current = folders;
  const typesRef = useRef(types);
  typesRef.current = types;
  const typesById = useMemo(() => new Map(types.map((t) => [t.id, t])), [types]);
  const typesByIdRef = useRef(typesById);
  typesByIdRef.current = typesById;

  const [choice, setChoiceState] = useState<ReadonlySet<string>>(NO_SET);
  const choiceRef = useRef(choice);
  choiceRef.current = choice;
  const [hovered, setHovered] = useState<string | null>(null);
  const [retained, setRetained] = useState<ReadonlySet<string> | null>(null);
  const [poiNotice, setPoiNotice] = useState<PoiNotice | null>(null);
  // A folder move, remembered while it is the last notice, so a rename right after reads in it.
  const lastMove = useRef<{ folderId: string; n: number; notice: PoiNotice } | null>(null);

  const changeList = useCallback((update: (list: Poi[]) => Poi[]) => {
    const next = update([...listRef.current]);
    listRef.current = next;
    live.current.setPois(next);
  }, []);

  const showNotice = useCallback((notice: PoiNotice, move: { folderId: string; n: number } | null = null) => {
    lastMove.current = move ? { ...move, notice } : null;
    setPoiNotice(notice);
  }, []);

  // Folders and types together; the load of a project left behind is dropped.
  const loading = useRef(0);
  const reload = useCallback(async () => {
    const ticket = ++loading.current;
    try {
      const [nextFolders, nextTypes] = await Promise.all([listSiteFolders(projectId), listPoiTypes(projectId)]);
      if (ticket !== loading.current) return;
      setFolders(nextFolders);
      setTypes(nextTypes);
    } catch (error) {
      if (ticket === loading.current) live.current.announce(`Couldn't load folders and point types · ${messageOf(error)}`);
    }
  }, [projectId]);
  useEffect(() => {
    setChoiceState(NO_SET);
    setHovered(null);
    setRetained(null);
    setPoiNotice(null);
    lastMove.current = null;
    void reload();
  }, [reload]);

  // Ids of points that went are dropped from the choice.
  useEffect(() => {
    const current = choiceRef.current;
    if (current.size === 0) return;
    const ids = new Set(pois.map((p) => p.id));
    if ([...current].every((id) => ids.has(id))) return;
    setChoiceState(new Set([...current].filter((id) => ids.has(id))));
  }, [pois]);

  const setChoice = useCallback((ids: Iterable<string>) => {
    const next = new Set(ids);
    choiceRef.current = next;
    setChoiceState(next);
  }, []);

  const onPoiChoice = useCallback(
    (ids: Iterable<string>) => {
      const next = new Set(ids);
      if (next.size === 0 && choiceRef.current.size === 0 && live.current.selectedPoiId !== null) {
        live.current.onSelectPoi(null);
        return;
      }
      setChoice(next);
    },
    [setChoice],
  );

  const toggleChoice = useCallback(
    (id: string) => {
      const current = choiceRef.current;
      const selected = live.current.selectedPoiId;
      const start = current.size >= 2 ? new Set(current) : new Set(selected !== null ? [selected] : []);
      if (start.has(id)) start.delete(id);
      else start.add(id);
      if (start.size >= 2) {
        setChoice(start);
        return;
      }
      setChoice(NO_SET);
      const left = [...start][0] ?? null;
      if (left !== selected || left === null) live.current.onSelectPoi(left);
    },
    [setChoice],
  );

  const putBack = useCallback(
    (before: ReadonlyMap<string, Poi>) => changeList((list) => list.map((p) => (before.has(p.id) ? restorePoiFields(p, before.get(p.id)!) : p))),
    [changeList],
  );

  const readAgain = useCallback(async () => {
    try {
      const list = await listPois(live.current.projectId);
      listRef.current = list;
      live.current.setPois(list);
    } catch (error) {
      console.error("Couldn't read the points again", error);
    }
  }, []);

  const undo = useCallback(
    async (before: readonly Poi[], change: PoiChange, renamed: readonly { id: string }[], text: string) => {
      const byId = new Map(before.map((p) => [p.id, p]));
      putBack(byId);
      try {
        for (const group of reversePoiChanges(before, change)) await updatePois(group.ids, group.change);
        const names = renamed.flatMap(({ id }) => (byId.has(id) ? [{ id, name: byId.get(id)!.name }] : []));
        if (names.length > 0) await renamePois(names);
      } catch (error) {
        live.current.announce(`Couldn't undo · ${messageOf(error)}`);
        await readAgain();
        return;
      }
      showNotice({ texte: `Undone · ${text}`, at: performance.now() });
    },
    [putBack, readAgain, showNotice],
  );

  const apply = useCallback(
    async (ids: Iterable<string>, change: PoiChange): Promise<void> => {
      const wanted = new Set(ids);
      const list = listRef.current;
      const targets = list.filter((p) => wanted.has(p.id));
      if (targets.length === 0) return;
      const targetIds = targets.map((p) => p.id);
      const renames = change.typeId !== undefined ? typeRenames(list, targets, change.typeId, typesByIdRef.current) : [];
      const newNames = new Map(renames.map((r) => [r.id, r.name]));
      const before = new Map(targets.map((p) => [p.id, p]));
      changeList((all) =>
        all.map((p) => {
          if (!before.has(p.id)) return p;
          const changed = applyPoiChange(p, change);
          return newNames.has(p.id) ? { ...changed, name: newNames.get(p.id)! } : changed;
        }),
      );
      try {
        await updatePois(targetIds, change);
      } catch (error) {
        putBack(before);
        live.current.announce(`Couldn't save · ${messageOf(error)}`);
        throw error;
      }
      let renamed = renames;
      if (renames.length > 0) {
        try {
          await renamePois(renames);
        } catch (error) {
          renamed = [];
          changeList((all) => all.map((p) => (newNames.has(p.id) && before.has(p.id) ? { ...p, name: before.get(p.id)!.name } : p)));
          live.current.announce(`Couldn't rename · ${messageOf(error)}`);
        }
      }
      const texts = { foldersById: new Map(foldersRef.current.map((f) => [f.id, f])), typesById: typesByIdRef.current };
      const texte = poiChangeText(targets.length, change, texts);
      const snapshot = [...before.values()];
      const notice: PoiNotice = { texte, at: performance.now(), onUndo: () => void undo(snapshot, change, renamed, texte) };
      const onlyFolder = Object.keys(change).length === 1 && typeof change.folderId === 'string';
      showNotice(notice, onlyFolder ? { folderId: change.folderId!, n: targets.length } : null);
    },
    [changeList, putBack, undo, showNotice],
  );

  const onPoisDelete = useCallback(
    async (ids: Iterable<string>) => {
      const distinct = [...new Set(ids)].filter((id) => listRef.current.some((p) => p.id === id));
      if (distinct.length === 0) return;
      let files = 0;
      try {
        files = await countPoiAttachments(distinct);
      } catch {
        files = 0;
      }
      const q = deleteQuestion(distinct.length, files);
      live.current.confirm(q.titre, q.message, q.libelle, () => {
        const gone = new Set(distinct);
        changeList((list) => list.filter((p) => !gone.has(p.id)));
        setChoice(NO_SET);
        const selected = live.current.selectedPoiId;
        if (selected !== null && gone.has(selected)) live.current.onSelectPoi(null);
        void (async () => {
          try {
            await deletePois(live.current.projectId, distinct);
          } catch (error) {
            live.current.announce(`Couldn't delete · ${messageOf(error)}`);
            // The points left the screen first: the list follows what the database kept.
            await readAgain();
            return;
          }
          showNotice({ texte: `Deleted ${pointsPhrase(distinct.length)}`, at: performance.now() });
        })();
      });
    },
    [changeList, setChoice, readAgain, showNotice],
  );

  const onPoisExport = useCallback(
    async (ids: readonly string[], format: PoiExportFormat, groups: readonly PoiExportGroup[] = []) => {
      const byId = new Map(listRef.current.map((p) => [p.id, p]));
      const points = ids.flatMap((id) => (byId.has(id) ? [byId.get(id)!] : []));
      if (points.length === 0) return;
      try {
        const pieces = await listProjectAttachments(live.current.projectId);
        const rows = buildPoiExportRows(points, {
          typesById: typesByIdRef.current,
          foldersById: new Map(foldersRef.current.map((f) => [f.id, f])),
          plongees: live.current.plongees,
          vehicles: live.current.vehicles,
          pieces,
        });
        const text = format === 'csv' ? poisToCsv(rows) : format === 'geojson' ? poisToGeoJson(rows) : poisToKml(rows, groups, 'Points of interest');
        const path = await savePoiExport(format, text, poiExportFileName(format, new Date()));
        if (path === null) return;
        showNotice({ texte: `Exported ${pointsPhrase(points.length)} · ${baseName(path)}`, at: performance.now() });
      } catch (error) {
        live.current.announce(`Couldn't export · ${messageOf(error)}`);
      }
    },
    [showNotice],
  );

  const onFolderCreate = useCallback(
    async (name: string, parentId: string | null, ids: readonly string[] = []) => {
      let folder: SiteFolder;
      try {
        folder = await createSiteFolder(live.current.projectId, name, parentId, { family: 'pois', position: 'last' });
      } catch (error) {
        live.current.announce(`Couldn't create the folder · ${messageOf(error)}`);
        return null;
      }
      await reload();
      if (ids.length > 0) {
        // The folder's name is known before the reload lands.
        foldersRef.current = [...foldersRef.current.filter((f) => f.id !== folder.id), folder];
        await apply(ids, { folderId: folder.id }).catch(() => undefined);
      }
      return folder.id;
    },
    [reload, apply],
  );

  const onFolderRename = useCallback(
    async (id: string, name: string) => {
      const collapsed = name.replace(/\s+/g, ' ').trim();
      if (collapsed === '') return;
      setFolders((list) => list.map((f) => (f.id === id ? { ...f, name: collapsed } : f)));
      const move = lastMove.current;
      if (move && move.folderId === id) {
        const notice = { ...move.notice, texte: `Moved ${pointsPhrase(move.n)} to ${collapsed}` };
        lastMove.current = { ...move, notice };
        setPoiNotice(notice);
      }
      try {
        await renameSiteFolder(id, collapsed);
      } catch (error) {
        live.current.announce(`Couldn't rename the folder · ${messageOf(error)}`);
      }
      await reload();
    },
    [reload],
  );

  const onFolderMove = useCallback(
    async (id: string, parentId: string | null) => {
      try {
        await moveSiteFolder(id, parentId);
      } catch (error) {
        live.current.announce(`Couldn't move the folder · ${messageOf(error)}`);
      }
      await reload();
    },
    [reload],
  );

  const onFolderDelete = useCallback(
    (id: string) => {
      const all = foldersRef.current;
      const folder = all.find((f) => f.id === id);
      if (!folder) return;
      const tree = new Set([id]);
      for (let grew = true; grew; ) {
        grew = false;
        for (const f of all) {
          if (!tree.has(f.id) && f.parentId !== null && tree.has(f.parentId)) {
            tree.add(f.id);
            grew = true;
          }
        }
      }
      const held = listRef.current.filter((p) => p.folderId !== null && tree.has(p.folderId)).length;
      const message = folderDeleteQuestion(held, tree.size - 1);
      live.current.confirm(`Delete folder “${folder.name}”?`, message, 'Delete folder', () => {
        // Counted again now: points may have moved out while the question was open.
        const unfiled = listRef.current.filter((p) => p.folderId !== null && tree.has(p.folderId)).length;
        changeList((list) => list.map((p) => (p.folderId !== null && tree.has(p.folderId) ? { ...p, folderId: null } : p)));
        setFolders((list) => list.filter((f) => !tree.has(f.id)));
        const projectId = live.current.projectId;
        const target = getPoiTargetFolder(projectId);
        if (target !== null && tree.has(target)) setPoiTargetFolder(projectId, null);
        void (async () => {
          try {
            await deleteFolderTree(projectId, id);
          } catch (error) {
            live.current.announce(`Couldn't delete the folder · ${messageOf(error)}`);
            await readAgain();
            await reload();
            return;
          }
          const tail = unfiled > 0 ? ` · ${pointsPhrase(unfiled)} not filed` : '';
          showNotice({ texte: `Deleted folder ${folder.name}${tail}`, at: performance.now() });
        })();
      });
    },
    [changeList, readAgain, reload, showNotice],
  );

  const onPoiFilter = useCallback((ids: ReadonlySet<string> | null) => setRetained(ids), []);
  const onPoiHover = useCallback((id: string | null) => setHovered(id), []);
  const onPoisFrame = useCallback((ids: readonly string[]) => live.current.frame(ids), []);
  const openTypes = deps.openTypes;
  const onEditPoiTypes = useMemo(() => (openTypes ? () => live.current.openTypes?.() : undefined), [openTypes]);
  const typeForKey = useCallback((d: number) => typeOnKey(typesRef.current, d), []);
  const onPoisChange = useCallback((ids: Iterable<string>, change: PoiChange) => apply(ids, change).catch(() => undefined), [apply]);

  const sortedVehicles = deps.vehicles;
  const listProps = useMemo(
    () => ({
      poiFolders: folders,
      poiTypes: types,
      poiVehicles: sortedVehicles,
      poiChoice: choice,
      onPoiChoice,
      onPoiFilter,
      onPoiHover,
      onPoisChange,
      onPoisDelete,
      onPoisExport,
      onPoisFrame,
      onFolderCreate,
      onFolderRename,
      onFolderMove,
      onFolderDelete,
      onEditPoiTypes,
      poiNotice,
    }),
    [folders, types, sortedVehicles, choice, onPoiChoice, onPoiFilter, onPoiHover, onPoisChange, onPoisDelete, onPoisExport, onPoisFrame, onFolderCreate, onFolderRename, onFolderMove, onFolderDelete, onEditPoiTypes, poiNotice],
  );

  return {
    folders,
    types,
    typesById,
    reload,
    listProps,
    retained,
    choice,
    hovered,
    setChoice,
    toggleChoice,
    apply,
    typeForKey,
  };
}

export type PoiController = ReturnType<typeof usePoiController>;
