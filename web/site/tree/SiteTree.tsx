import '../site.css';
import {
  useCallback,
  useDeferredValue,
  useEffect,
  useImperativeHandle,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  useSyncExternalStore,
  type ReactNode,
  type Ref,
} from 'react';
import { createPortal } from 'react-dom';
import { Icon, MenuButton } from '../../shell';
import { exportGroupsOf, usePoiList, type PoiDive, type PoiListApi, type PoiExportFormat, type PoiExportGroup, type PoiType, type PoiVehicle } from '../../pois';
import type { SiteFamilyKey } from '../folders/kinds';
import { nextFolderName } from '../folders/folderOrder';
import { countPhrase, parseSiteRef, siteRefKey, type SiteRef } from '../folders/siteRef';
import { ANNOUNCE_DELAY_MS, dropAnnouncement, type DropDone } from '../drop/dropMessages';
import { canMoveKind, moveRoute } from '../drop/moveRoute';
import type { SiteFilingMap, SiteFolder } from '../folders/types';
import { KIND_ADD_KEYS, type SiteAddKey } from '../kinds/kindFacts';
import type { SiteKindProps } from '../kinds/siteKindProps';
import { buildSiteItems, type ContexteStatus, type SiteHoule } from '../rows/buildSiteItems';
import { buildSiteRows, searchWords, type SiteRowsInput } from '../rows/buildSiteRows';
import { patchSiteRows } from '../rows/patchSiteRows';
import type { SiteRowModel } from '../rows/siteRowModel';
import { collapseAll, collapseSweeps, expandAll, readCollapse, readShowEmptyFolders, setShowEmptyFolders, subscribeCollapse, writeCollapse } from '../rows/collapseState';
import { familyMenuEntries, LIST_MENU_WIDTH, listMenuEntries } from '../menus/sectionMenus';
import type { SitePoiFamily } from '../rows/poiFamily';
import { isHeader, type SiteHeaderRow, type SiteItem, type SiteItems, type SiteRow, type SiteSelection } from '../rows/types';
import { useVirtualRows } from '../virtual/useVirtualRows';
import { countText, eyeState, familyOfItem, headerEyeLabel, headerSpoken, itemSpoken } from './rowTexts';
import { SiteRowView, type RowActions, type RowLook } from './SiteRowView';
import { SiteSearchField } from './SiteSearchField';
import { useSiteDrag, type SiteDragView } from '../drag/useSiteDrag';
import type { DragPayload, DropTarget } from '../drag/types';
import { kindField, pressOf, runListKey, type ListKeyContext } from './listKeys';
import { clickChoice, type SiteChoice } from '../selection/choiceRanges';
import { routeDelete } from '../selection/deleteRouting';
import { folderLift, folderNest, folderStep, type FolderPlace } from '../keys/folderSteps';
import { SiteBulkBar } from '../bulk/SiteBulkBar';
import { newerNotice, noticeDurationMs, type SiteNotice } from '../bulk/bulkTexts';
import type { TypeAheadState } from '../keys/typeAhead';
import { EDITING_FIELD_ATTRIBUTE, modalIsOpen } from '../../shell';
import { SiteRenameField } from '../rename/SiteRenameField';
import { registerNewFolder } from '../addMenu/folderCreation';
import { SiteMoveChooser } from '../chooser/SiteMoveChooser';
import type { ChooserPayload, ChooserTarget } from '../chooser/chooserRows';
import { addListEntries } from '../menus/addList';
import { folderMenuEntries, itemMenuEntries, itemMenuTitle } from '../menus/menuEntries';
import { FOLDER_MENU_WIDTH, ITEM_MENU_WIDTH, SiteRowMenu } from '../menus/SiteRowMenu';
import type { MenuAnchor } from '../../shell';

export const FRESH_MS = 700;
const TOP_MARGIN = 34;
const EMPTY_MAP: SiteFilingMap = new Map();
const NO_FOLDERS: readonly SiteFolder[] = [];
const NO_KEYS: readonly string[] = [];
const NO_POIS: readonly never[] = [];

export interface SiteTreeHandle {
  /** Marks rows moved by a drop or a move command. */
  marquerDeplaces(keys: readonly string[]): void;
}

type FamilyFlag = { visible?: boolean; onVisible?: (visible: boolean) => void };

export interface SiteTreeProps {
  projet: string;
  selection: SiteSelection | null;
  onSelect: (selection: SiteSelection, delayed?: boolean) => void;
  onGoTo?: (selection: SiteSelection) => void;
  onAdd?: (key: SiteAddKey) => void;
  ajoutPossible?: (key: SiteAddKey) => boolean;
  ouverture: 'chargement' | 'erreur' | null;
  kinds: SiteKindProps;
  contexte?: ContexteStatus;
  contexteVisible?: boolean;
  onContexteVisible?: (visible: boolean) => void;
  houle?: SiteHoule | null;
  onToggleHoule?: (visible: boolean) => void;
  terrainsVisible?: boolean;
  onTerrainsVisible?: (visible: boolean) => void;
  imageryVisible?: boolean;
  onImageryVisible?: (visible: boolean) => void;
  vectorsVisible?: boolean;
  onVectorsVisible?: (visible: boolean) => void;
  poisVisible?: boolean;
  onPoisVisible?: (visible: boolean) => void;
  measurementsVisible?: boolean;
  onMeasurementsVisible?: (visible: boolean) => void;
  modelsVisible?: boolean;
  onModelsVisible?: (visible: boolean) => void;
  ctdVisible?: boolean;
  onCtdVisible?: (visible: boolean) => void;
  siteFolders?: readonly SiteFolder[];
  siteFiled?: SiteFilingMap;
  /** The panel header's element for the list's own header. */
  enteteListe?: HTMLElement | null;
  /** The dives, which the points' groups and titles read. */
  plongees?: readonly PoiDive[];
  /** The point controller's folders, types and vehicles. */
  poiFolders?: readonly SiteFolder[];
  poiTypes?: readonly PoiType[];
  poiVehicles?: readonly PoiVehicle[];
  /** The points the search and chips retain, for the 3D view; null when nothing filters. */
  onPoiFilter?: (ids: ReadonlySet<string> | null) => void;
  /** The points' toolbar strip, drawn in its row, handed the list's state. */
  outilsPois?: (state: { recherche: string; liste: PoiListApi }) => ReactNode;
  onItemsFrame?: (refs: SiteRef[]) => void;
  /** The point controller's framing, used when the site controller's is missing and all are points. */
  onPoisFrame?: (ids: string[]) => void;
  onItemsVisible?: (refs: SiteRef[], visible: boolean) => void;
  /** The controller's multi-selection, as row keys of items. */
  choice?: readonly string[];
  onSiteChoice?: (keys: string[]) => void;
  onPoiChoice?: (ids: string[]) => void;
  /** The point under the pointer, highlighted in 3D; null when it leaves. */
  onPoiHover?: (id: string | null) => void;
  onPoisExport?: (ids: readonly string[], format: PoiExportFormat, groups: readonly PoiExportGroup[]) => unknown;
  /** Points filed without the site controller: their folder is a field of the point. */
  onPoisChange?: (ids: string[], change: { folderId: string | null }) => unknown;
  onEditPoiTypes?: () => void;
  /** Far points grouped in 3D, and its setter. */
  poiClustering?: boolean;
  onPoiClustering?: (on: boolean) => void;
  onItemsDelete?: (refs: SiteRef[]) => void;
  onPoisDelete?: (ids: string[]) => void;
  onSiteFolderDelete?: (id: string) => void;
  onFolderDelete?: (id: string) => void;
  onSiteFolderUngroup?: (id: string) => void;
  onSiteFolderRename?: (id: string, name: string) => void;
  onFolderRename?: (id: string, name: string) => void;
  /** The controllers' last changes; the newer shows in the bar for a few seconds. */
  siteNotice?: SiteNotice | null;
  poiNotice?: SiteNotice | null;
  /** The bar's place when the choice is points only or empty: the points' own bar goes here. */
  lotPois?: (notice: SiteNotice | null) => ReactNode;
  onItemsMove?: (refs: SiteRef[], folderId: string | null) => void;
  onSiteFolderPlace?: (id: string, parentId: string | null, beforeId: string | null) => void;
  onFolderMove?: (id: string, parentId: string | null) => void;
  onFolderAdd?: (folderId: string, key: SiteAddKey) => void;
  /** The folder new points are filed into, and its setter. */
  poiTargetFolder?: string | null;
  onPoiTargetFolder?: (id: string | null) => void;
  onSiteUndo?: () => void;
  onSiteRedo?: () => void;
  onSiteFolderCreate?: (input: { parentId: string | null; refs: SiteRef[]; name?: string }) => unknown;
  onFolderCreate?: (name: string, parentId: string | null, poiIds: string[]) => unknown;
  poignee?: Ref<SiteTreeHandle>;
}

const RENAME_WAIT_MS = 5000;
const REOPEN_GUARD_MS = 400;

const selectionKey = (sel: SiteSelection) => (sel.id === undefined ? sel.type : `${sel.type}:${sel.id}`);

function familyFlags(p: SiteTreeProps): Partial<Record<SiteFamilyKey, FamilyFlag>> {
  return {
    terrains: { visible: p.terrainsVisible, onVisible: p.onTerrainsVisible },
    imagery: { visible: p.imageryVisible, onVisible: p.onImageryVisible },
    vectors: { visible: p.vectorsVisible, onVisible: p.onVectorsVisible },
    pois: { visible: p.poisVisible, onVisible: p.onPoisVisible },
    measurements: { visible: p.measurementsVisible, onVisible: p.onMeasurementsVisible },
    models: { visible: p.modelsVisible, onVisible: p.onModelsVisible },
    ctd: { visible: p.ctdVisible, onVisible: p.onCtdVisible },
  };
}

function sameKeys(a: SiteItems, b: SiteItems): boolean {
  if (a.parKind.size !== b.parKind.size) return false;
  for (const [kind, list] of b.parKind) {
    const was = a.parKind.get(kind);
    if (!was || was.length !== list.length) return false;
    for (let i = 0; i < list.length; i += 1) if (list[i].cle !== was[i].cle) return false;
  }
  return true;
}

/** The whole site in folders and families, windowed so thousands of rows stay quick. */
export function SiteTree(props: SiteTreeProps) {
  const { projet, selection, ouverture, onAdd } = props;
  const [texte, setTexte] = useState('');
  const recherche = useDeferredValue(texte);
  const mots = useMemo(() => searchWords(recherche), [recherche]);
  const [rouverts, setRouverts] = useState<ReadonlySet<string>>(() => new Set());
  const [fermes, setFermes] = useState<ReadonlySet<string>>(() => new Set());
  const defauts = useRef(new Map<string, boolean>());
  const [focusKey, setFocusKey] = useState<string | null>(null);
  const [hoverIndex, setHoverIndex] = useState<number | null>(null);
  const [fresh, setFresh] = useState<ReadonlySet<string>>(() => new Set());
  const listRef = useRef<HTMLDivElement>(null);
  const newTarget = useRef<HTMLDivElement>(null);
  const pinnedEl = useRef<HTMLDivElement>(null);

  // Per project: the stored state and everything remembered about the list start again.
  const [forProject, setForProject] = useState(projet);
  if (forProject !== projet) {
    setForProject(projet);
    setTexte('');
    setRouverts(new Set());
    setFermes(new Set());
    defauts.current = new Map();
  }
  const replis = useSyncExternalStore(subscribeCollapse, () => readCollapse(projet));
  const dossiersVides = useSyncExternalStore(subscribeCollapse, readShowEmptyFolders);
  useEffect(() => {
    if (mots.length === 0) setFermes((set) => (set.size === 0 ? set : new Set()));
  }, [mots.length]);
  const sweep = useSyncExternalStore(subscribeCollapse, collapseSweeps);
  const [sweepSeen, setSweepSeen] = useState(sweep);
  if (sweepSeen !== sweep) {
    setSweepSeen(sweep);
    setRouverts(new Set());
    setFermes(new Set());
  }

  const poiList = usePoiList({
    projet,
    pois: props.kinds.poi?.records ?? NO_POIS,
    plongees: props.plongees ?? NO_POIS,
    types: props.poiTypes ?? NO_POIS,
    vehicles: props.poiVehicles ?? NO_POIS,
    folders: props.poiFolders ?? props.siteFolders ?? NO_FOLDERS,
    recherche,
    range: props.siteFiled ?? EMPTY_MAP,
    onPoiFilter: props.onPoiFilter,
  });
  const poiFamily: SitePoiFamily | null = poiList.arbre;
  const { ctx: poiCtx, luDe: poiRows } = poiList;
  const kinds = useMemo(
    () => (props.kinds.poi ? { ...props.kinds, poi: { ...props.kinds.poi, liste: { ctx: poiCtx, rows: poiRows.byId } } } : props.kinds),
    [props.kinds, poiCtx, poiRows],
  );
  const items = useMemo(
    () =>
      buildSiteItems({
        kinds,
        contexte: props.contexte,
        contexteVisible: props.contexteVisible,
        onContexteVisible: props.onContexteVisible,
        houle: props.houle,
        onToggleHoule: props.onToggleHoule,
      }),
    [kinds, props.contexte, props.contexteVisible, props.onContexteVisible, props.houle, props.onToggleHoule],
  );
  const dragView = useRef<() => SiteDragView>(() => ({ model: null as never, list: null, scroller: null, nouveauDossier: null, epingle: null, suivant: null }));
  const dragDrop = useRef<(payload: DragPayload, target: DropTarget) => void>(() => {});
  const dragAnnounce = useRef<(text: string) => void>(() => {});
  const dragOpen = useRef<(key: string, open: boolean) => void>(() => {});
  const drag = useSiteDrag({
    modele: () => dragView.current(),
    selection: () => {
      const { choiceKeys: keys, selKey: sel, props: p } = live.current;
      const picked = keys.length >= 2 ? keys : sel ? [sel] : [];
      // Without the site controller only points can be filed, so only they travel.
      return p.onItemsMove ? picked : picked.filter((key) => key.startsWith('poi:'));
    },
    onDeposer: (payload, target) => dragDrop.current(payload, target),
    onOuvrirPendant: (key) => dragOpen.current(key, true),
    onRefermer: (keys) => keys.forEach((key) => dragOpen.current(key, false)),
    annoncer: (text) => dragAnnounce.current(text),
    actif: (props.onItemsMove ?? props.onPoisChange ?? props.onSiteFolderPlace ?? props.onFolderMove) !== undefined,
  });
  const charge = drag.etat?.charge ?? null;
  // While dragging, the families the items may go to show even when empty; a dragged folder shows closed.
  const glisse = useMemo(
    () => (charge ? { kinds: new Set(charge.sorte === 'elements' ? charge.refs.map((ref) => ref.kind) : []), dossierId: charge.sorte === 'dossier' ? charge.id : null } : null),
    [charge],
  );
  // An edit the rows cannot see (a point's comment) patches the last rows instead of building all.
  const lastRows = useRef<{ input: SiteRowsInput; model: SiteRowModel } | null>(null);
  const model = useMemo(() => {
    const input: SiteRowsInput = {
      projet,
      dossiers: props.siteFolders ?? NO_FOLDERS,
      filing: props.siteFiled ?? EMPTY_MAP,
      items,
      pois: poiFamily,
      outilsPois: props.outilsPois !== undefined,
      mots,
      replis,
      rouverts,
      fermesRecherche: fermes,
      defauts: defauts.current,
      dossiersVides,
      glisse,
    };
    const last = lastRows.current;
    const built = (last && patchSiteRows(last.input, last.model, input)) ?? buildSiteRows(input);
    lastRows.current = { input, model: built };
    return built;
  }, [projet, props.siteFolders, props.siteFiled, items, poiFamily, props.outilsPois, mots, replis, rouverts, fermes, dossiersVides, forProject, glisse]);
  const { rows, positions } = model;
  const virtual = useVirtualRows(listRef, positions, rows.length);

  // Rows that appear once the project has opened are flashed.
  const seen = useRef<Set<string> | null>(null);
  const seenItems = useRef<SiteItems | null>(null);
  const timers = useRef(new Set<ReturnType<typeof setTimeout>>());
  const mark = useCallback((keys: readonly string[]) => {
    if (keys.length === 0) return;
    setFresh((set) => new Set([...set, ...keys]));
    const timer = setTimeout(() => {
      timers.current.delete(timer);
      setFresh((set) => {
        const next = new Set(set);
        for (const key of keys) next.delete(key);
        return next;
      });
    }, FRESH_MS);
    timers.current.add(timer);
  }, []);
  useEffect(() => () => timers.current.forEach(clearTimeout), []);
  useEffect(() => {
    if (ouverture === 'chargement') {
      seen.current = null;
      seenItems.current = null;
      return;
    }
    // An edit keeps every key in its place: nothing is new and the key set stands.
    const last = seenItems.current;
    seenItems.current = items;
    if (seen.current && last && sameKeys(last, items)) return;
    const keys = new Set<string>();
    for (const list of items.parKind.values()) for (const item of list) keys.add(item.cle);
    const before = seen.current;
    seen.current = keys;
    if (before) mark([...keys].filter((key) => !before.has(key)));
  }, [items, ouverture, mark]);
  useImperativeHandle(props.poignee, () => ({ marquerDeplaces: mark }), [mark]);

  // A selected item inside a closed block: its paths open and it is brought into view.
  const selKey = selection ? selectionKey(selection) : null;
  const pendingBring = useRef<string | null>(null);
  useEffect(() => {
    if (!selKey) return;
    if (model.indexOf(selKey) >= 0) return;
    const paths = model.cheminsPour(selKey);
    if (paths.length === 0) return;
    pendingBring.current = selKey;
    setRouverts((set) => (paths.every((path) => set.has(path)) ? set : new Set([...set, ...paths])));
  }, [selKey]);
  useLayoutEffect(() => {
    const key = pendingBring.current;
    if (!key) return;
    const at = model.indexOf(key);
    if (at < 0) return;
    pendingBring.current = null;
    virtual.bring(at, TOP_MARGIN, bulkBarHeight(listRef.current));
  });

  const flags = familyFlags(props);
  const familyOff = (family: SiteFamilyKey | null) => family !== null && flags[family]?.visible === false;

  const choiceKeys = props.choice && props.choice.length >= 2 ? props.choice : NO_KEYS;
  const poiLens = poiFamily?.lentille === true;
  const live = useRef({ props, model, flags, selKey, choiceKeys, poiLens });
  // The highlighted point, so leaving the list clears it once and a list that goes clears it too.
  const hoveredPoi = useRef<string | null>(null);
  useEffect(
    () => () => {
      if (hoveredPoi.current !== null) live.current.props.onPoiHover?.(null);
    },
    [],
  );
  live.current = { props, model, flags, selKey, choiceKeys, poiLens };
  const ignoreClick = useRef<string | null>(null);
  const anchor = useRef<string | null>(null);
  const multi = () => live.current.props.onSiteChoice !== undefined || live.current.props.onPoiChoice !== undefined;
  const currentChoice = (): SiteChoice => {
    const { choiceKeys: keys, selKey: sel, model: m } = live.current;
    return { keys: keys.length >= 2 ? keys : sel && m.clesElements.includes(sel) ? [sel] : [], anchor: anchor.current };
  };
  // Two keys or more go to the controller that owns the choice; fewer clear it and select the one left.
  const applyChoice = useCallback((next: SiteChoice) => {
    const { props: p, model: m, choiceKeys: before } = live.current;
    anchor.current = next.anchor;
    let keys = next.keys;
    if (keys.length >= 2) {
      if (p.onSiteChoice) return p.onSiteChoice([...keys]);
      const refs = keys.map(parseSiteRef);
      if (p.onPoiChoice && refs.every((ref) => ref?.kind === 'poi')) return p.onPoiChoice(refs.map((ref) => ref!.id));
      keys = next.anchor && keys.includes(next.anchor) ? [next.anchor] : keys.slice(-1);
    }
    if (before.length >= 2) {
      if (p.onSiteChoice) p.onSiteChoice([]);
      else p.onPoiChoice?.([]);
    }
    const row = keys.length === 1 ? m.rows[m.indexOf(keys[0])] : undefined;
    if (row?.sorte === 'element') p.onSelect(row.item.sel, row.item.ref?.kind === 'plongee');
  }, []);

  const setOpen = useCallback(
    (paths: readonly string[], open: boolean) => {
      const searching = mots.length > 0 || live.current.poiLens;
      if (searching) {
        setFermes((set) => {
          const next = new Set(set);
          for (const path of paths) {
            if (open) next.delete(path);
            else next.add(path);
          }
          return next;
        });
        return;
      }
      if (!open) setRouverts((set) => (paths.some((path) => set.has(path)) ? new Set([...set].filter((path) => !paths.includes(path))) : set));
      writeCollapse(projet, Object.fromEntries(paths.map((path) => [path, !open])));
    },
    [mots.length, projet],
  );

  const folderButton = useRef<(index: number, button: HTMLElement, via: 'add' | 'more') => void>(() => {});
  const actions = useMemo<RowActions>(() => {
    const itemAt = (index: number): SiteItem | null => {
      const row = live.current.model.rows[index];
      return row?.sorte === 'element' ? row.item : null;
    };
    const headerAt = (index: number): SiteHeaderRow | null => {
      const row = live.current.model.rows[index];
      return row && isHeader(row) ? row : null;
    };
    const select = (item: SiteItem) => live.current.props.onSelect(item.sel, item.ref?.kind === 'plongee');
    const frame = (refs: SiteRef[]) => {
      const { onItemsFrame, onPoisFrame, onGoTo } = live.current.props;
      if (refs.length === 0) return;
      if (onItemsFrame) onItemsFrame(refs);
      else if (onPoisFrame && refs.every((ref) => ref.kind === 'poi')) onPoisFrame(refs.map((ref) => ref.id));
      else onGoTo?.({ type: refs[0].kind, id: refs[0].id });
    };
    return {
      itemPress(index, event) {
        const item = itemAt(index);
        if (!item || event.button !== 0 || event.ctrlKey || event.metaKey || event.shiftKey) return;
        if (live.current.selKey === item.cle || live.current.choiceKeys.includes(item.cle)) return;
        ignoreClick.current = item.cle;
        select(item);
      },
      itemClick(index, event) {
        const item = itemAt(index);
        if (!item) return;
        setFocusKey(item.cle);
        if (ignoreClick.current === item.cle) {
          ignoreClick.current = null;
          anchor.current = item.cle;
          if (live.current.choiceKeys.length >= 2) applyChoice({ keys: [item.cle], anchor: item.cle });
          return;
        }
        const mods = { toggle: event.ctrlKey || event.metaKey, range: event.shiftKey };
        if ((mods.toggle || mods.range) && multi()) {
          applyChoice(clickChoice(live.current.model.clesElements, currentChoice(), item.cle, mods));
          return;
        }
        applyChoice({ keys: [item.cle], anchor: item.cle });
      },
      itemDouble(index) {
        const item = itemAt(index);
        if (!item) return;
        const chosen = live.current.choiceKeys;
        if (chosen.includes(item.cle)) {
          frame(chosen.map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null));
          return;
        }
        if (item.ref?.kind === 'plongee') live.current.props.onSelect(item.sel);
        live.current.props.onGoTo?.(item.sel);
      },
      headerClick(index, event) {
        const row = headerAt(index);
        if (!row) return;
        setFocusKey(row.cle);
        if ((event.ctrlKey || event.metaKey) && multi()) {
          const under = live.current.model.refsSous(row.cle).map(siteRefKey);
          const choice = currentChoice();
          applyChoice({ keys: [...new Set([...choice.keys, ...under])], anchor: choice.anchor ?? under[0] ?? null });
          return;
        }
        const paths = [row.chemin];
        if (event.altKey) paths.push(...live.current.model.sousChemins(row.cle));
        setOpen(paths, !row.ouvert);
      },
      headerDouble(index) {
        const row = headerAt(index);
        if (!row || row.sorte === 'famille') return;
        frame(live.current.model.refsSous(row.cle));
      },
      eye(index) {
        const { model: m, flags: f, props: p } = live.current;
        const row = m.rows[index];
        if (!row) return;
        if (row.sorte === 'element') {
          const { item } = row;
          const chosen = live.current.choiceKeys;
          if (chosen.includes(row.cle)) {
            const inChoice = chosen.map((key) => m.rows[m.indexOf(key)]).filter((r) => r?.sorte === 'element' && r.item.visible !== null && r.item.ref?.kind !== 'plongee');
            const show = !inChoice.some((r) => r.sorte === 'element' && r.item.visible === true);
            const refs = inChoice.flatMap((r) => (r.sorte === 'element' && r.ref ? [r.ref] : []));
            if (p.onItemsVisible) return p.onItemsVisible(refs, show);
            for (const r of inChoice) if (r.sorte === 'element' && r.item.visible !== show) r.item.onVisible?.(show);
            return;
          }
          if (item.visible !== null) item.onVisible?.(!item.visible);
          return;
        }
        if (!isHeader(row)) return;
        if (row.sorte === 'famille') {
          const flag = f[row.famille];
          if (flag?.visible === false) return flag.onVisible?.(true);
          if (!p.onItemsVisible && flag?.onVisible) return flag.onVisible(false);
        }
        const tally = m.yeux.get(row.cle);
        const show = (tally?.shown ?? 0) === 0;
        const refs = m.refsSous(row.cle);
        if (p.onItemsVisible) {
          p.onItemsVisible(refs, show);
          // Rows that are no site item (the surrounding seabed, the forecast) follow their family.
          for (let i = index + 1; i < row.fin; i += 1) {
            const inner = m.rows[i];
            if (inner.sorte === 'element' && inner.ref === null && inner.item.visible === !show) inner.item.onVisible?.(show);
          }
          return;
        }
        // Without a bulk handler, each item's own eye.
        const wanted = new Set(refs.map(siteRefKey));
        for (let i = index + 1; i < row.fin; i += 1) {
          const inner = m.rows[i];
          if (inner.sorte === 'element' && wanted.has(inner.cle) && inner.item.visible === !show) inner.item.onVisible?.(show);
        }
      },
      add(index) {
        const row = headerAt(index);
        if (row?.sorte !== 'famille') return;
        const key = familyAddKey(row.famille);
        if (key && (live.current.props.ajoutPossible?.(key) ?? true)) live.current.props.onAdd?.(key);
      },
      focus(index) {
        const row = live.current.model.rows[index];
        if (row) setFocusKey(row.cle);
      },
      hover: setHoverIndex,
      itemHover(index) {
        const onHover = live.current.props.onPoiHover;
        if (!onHover) return;
        const row = index === null ? undefined : live.current.model.rows[index];
        const id = row?.sorte === 'element' && row.ref?.kind === 'poi' ? row.ref.id : null;
        if (id === hoveredPoi.current) return;
        hoveredPoi.current = id;
        onHover(id);
      },
      folderAdd: (index, button) => folderButton.current(index, button, 'add'),
      folderMenu: (index, button) => folderButton.current(index, button, 'more'),
    };
  }, [setOpen, applyChoice]);

  const focusKeyRef = useRef(focusKey);
  focusKeyRef.current = focusKey;
  const bring = virtual.bring;
  // Stable, so the search field is not drawn again as the list scrolls.
  const focusRow = useCallback(() => {
    const m = live.current.model;
    const focusKey = focusKeyRef.current;
    const key = focusKey && m.indexOf(focusKey) >= 0 ? focusKey : live.current.selKey && m.indexOf(live.current.selKey) >= 0 ? live.current.selKey : null;
    const at = key ? m.indexOf(key) : m.rows.findIndex((row) => row.sorte === 'element' || isHeader(row));
    if (at < 0) return;
    bring(at, TOP_MARGIN, bulkBarHeight(listRef.current));
    setFocusKey(m.rows[at].cle);
    const key2 = m.rows[at].cle;
    requestAnimationFrame(() => [...(listRef.current?.querySelectorAll<HTMLElement>('[data-cle]') ?? [])].find((el) => el.dataset.cle === key2)?.focus());
  }, [bring]);

  const terrainPresent = (props.kinds.terrain?.records.length ?? 0) > 0;
  const addAllowed = (key: SiteAddKey) => props.ajoutPossible?.(key) ?? true;

  // What is rendered: the window, plus the focused row (or the row that stands in for it once it has gone).
  const focusAbove = useRef<string[]>([]);
  const focusIndex = focusKey ? model.indexOf(focusKey) : -1;
  if (focusIndex >= 0) {
    const chain: string[] = [];
    for (let at = model.parent[focusIndex]; at >= 0; at = model.parent[at]) chain.push(rows[at].cle);
    focusAbove.current = chain;
  }
  const headerAbove = focusIndex < 0 ? (focusAbove.current.map((key) => model.indexOf(key)).find((at) => at >= 0) ?? -1) : -1;
  const tabIndex =
    focusIndex >= 0
      ? focusIndex
      : headerAbove >= 0
        ? headerAbove
        : selKey && model.indexOf(selKey) >= 0
          ? model.indexOf(selKey)
          : rows.findIndex((row) => row.sorte === 'element' || isHeader(row));
  const focusInside = useRef(false);
  const pendingFocus = useRef<string | null>(null);
  const tabKey = tabIndex >= 0 ? rows[tabIndex].cle : null;
  useEffect(() => {
    const lost = focusInside.current && focusIndex < 0 && (document.activeElement === null || document.activeElement === document.body);
    const key = pendingFocus.current ?? (lost ? tabKey : null);
    if (!key) return;
    const el = [...(listRef.current?.querySelectorAll<HTMLElement>('[data-cle]') ?? [])].find((node) => node.dataset.cle === key);
    if (!el) return;
    pendingFocus.current = null;
    el.focus();
  });
  const moveFocus = (index: number) => {
    const key = rows[index]?.cle;
    if (!key) return;
    setFocusKey(key);
    pendingFocus.current = key;
    virtual.bring(index, TOP_MARGIN, bulkBarHeight(listRef.current));
  };
  const rendered: number[] = [];
  for (let i = virtual.debut; i < Math.min(virtual.fin, rows.length); i += 1) rendered.push(i);
  if (tabIndex >= 0 && (tabIndex < virtual.debut || tabIndex >= virtual.fin)) rendered.push(tabIndex);

  const selectedInside = (header: SiteHeaderRow, at: number) => {
    const sel = selKey ? model.indexOf(selKey) : -1;
    return sel > at && sel < header.fin;
  };

  const lookOf = (i: number): RowLook => {
    const row = rows[i];
    const base = {
      top: positions[i] + drag.decalage(i),
      level: row.niveau + 1,
      setSize: model.tailleEnsemble[i],
      posInSet: model.positionEnsemble[i],
      focusable: i === tabIndex,
      fresh: fresh.has(row.cle),
      source: drag.sources.has(row.cle),
    };
    if (row.sorte === 'element') {
      const off = familyOff(familyOfItem(row.item));
      const hidden = row.item.visible === false || off;
      const eye = row.item.visible === null ? 'aucun' : hidden ? 'aucunVisible' : 'tous';
      return {
        ...base,
        spoken: itemSpoken(row.item, hidden),
        selected: choiceKeys.length >= 2 ? choiceKeys.includes(row.cle) : row.cle === selKey,
        eye,
        eyeLabel: `${row.item.visible === false ? 'Show' : 'Hide'} ${row.item.nom}`,
        dimmed: off,
        hidden,
        count: '',
        title: row.item.nom,
        addable: false,
        folderAdd: false,
        folderMore: false,
      };
    }
    if (isHeader(row)) {
      const title = model.titres.get(row.cle) ?? '';
      const off = row.sorte === 'famille' && familyOff(row.famille);
      const flag = row.sorte === 'famille' ? flags[row.famille] : undefined;
      const tally = model.yeux.get(row.cle);
      let eye = eyeState(tally, off);
      if (row.sorte === 'famille' && !flag?.onVisible && !props.onItemsVisible) eye = eyeState(tally);
      const count = model.comptes.get(row.cle);
      const addKey = row.sorte === 'famille' ? familyAddKey(row.famille) : undefined;
      return {
        ...base,
        spoken: headerSpoken(title, count, eye),
        selected: false,
        eye,
        eyeLabel: eye === 'aucun' ? '' : `${eye === 'tous' ? 'Hide' : 'Show'} ${headerEyeLabel(row, title)}`,
        dimmed: off,
        hidden: false,
        count: countText(count),
        title,
        addable: addKey !== undefined && onAdd !== undefined && addAllowed(addKey),
        folderAdd: row.sorte === 'dossier' && props.onFolderAdd !== undefined,
        folderMore: row.sorte === 'dossier',
      };
    }
    return { ...base, spoken: '', selected: false, eye: 'aucun', eyeLabel: '', dimmed: false, hidden: false, count: '', title: '', addable: false, folderAdd: false, folderMore: false };
  };

  // The section whose header has scrolled away stays pinned until its last row passes.
  let pinned = -1;
  if (virtual.premierVisible > 0 && virtual.premierVisible < rows.length) {
    let at = model.parent[virtual.premierVisible];
    while (at >= 0 && model.parent[at] >= 0) at = model.parent[at];
    if (at >= 0 && (rows[at].sorte === 'dossier' || rows[at].sorte === 'famille')) pinned = at;
  }
  const pinnedRow = pinned >= 0 ? (rows[pinned] as SiteHeaderRow) : null;

  // Guide lines of the open folders and kind sub-headers around the rendered rows.
  const guides = new Set<number>();
  for (let at = model.parent[virtual.debut] ?? -1; at >= 0; at = model.parent[at]) guides.add(at);
  for (const i of rendered) if (rows[i] && (rows[i].sorte === 'dossier' || rows[i].sorte === 'sorte')) guides.add(i);
  const guideLines = [...guides].flatMap((at) => {
    const row = rows[at];
    if (!row || (row.sorte !== 'dossier' && row.sorte !== 'sorte') || !row.ouvert || row.fin <= at + 1) return [];
    const strong = hoverIndex === at || selectedInside(row, at);
    return [
      <div
        key={`guide:${row.cle}`}
        className="site-guide"
        aria-hidden="true"
        data-accent={strong ? 'oui' : undefined}
        style={guideBox(row.niveau, positions[at + 1] + drag.decalage(at + 1), positions[row.fin] - 2 + drag.decalage(row.fin - 1))}
      />,
    ];
  });

  const foldPinned = () => {
    if (!pinnedRow) return;
    setOpen([pinnedRow.chemin], false);
    const scroller = virtual.scroller();
    const list = listRef.current;
    if (!list || !scroller) return;
    const top = list.getBoundingClientRect().top + positions[pinned];
    const boxTop = scroller instanceof HTMLElement ? scroller.getBoundingClientRect().top : 0;
    if (scroller instanceof HTMLElement) scroller.scrollTop += top - boxTop;
    else window.scrollBy(0, top - boxTop);
  };

  const searching = mots.length > 0;
  const filterOn = searching || poiFamily?.pastilles === true;
  const makeFolder = props.onSiteFolderCreate
    ? () => awaitNew(props.onSiteFolderCreate!({ parentId: null, refs: [] }))
    : props.onFolderCreate
      ? () => awaitNew(props.onFolderCreate!(nextFolderName(model.dossiersEnOrdre, null), null, []))
      : null;
  const p = props;
  // The row whose name is being edited; `made`: a folder just made without a name.
  const [renaming, setRenaming] = useState<{ key: string; made: boolean } | null>(null);
  const awaitingRename = useRef<{ key: string; until: number } | null>(null);
  const renameAt = renaming ? model.indexOf(renaming.key) : -1;
  if (renaming && renameAt < 0 && !awaitingRename.current) setRenaming(null);
  const folderRename = p.onSiteFolderRename ?? p.onFolderRename;
  const canRename = (row: SiteRow | undefined): boolean => {
    if (row?.sorte === 'dossier') return folderRename !== undefined;
    return row?.sorte === 'element' && row.ref !== null && kindField(p.kinds, row.ref.kind)?.rename !== undefined;
  };
  const finishRename = (name: string | null, byKey: boolean) => {
    const current = renaming;
    if (!current) return;
    const row = rows[model.indexOf(current.key)];
    setRenaming(null);
    if (name !== null && row?.sorte === 'dossier') folderRename?.(row.id, name);
    else if (name !== null && row?.sorte === 'element' && row.ref) kindField(p.kinds, row.ref.kind)?.rename?.(row.ref.id, name);
    // Enter on the proposed name keeps the new folder under that name; only a cancel drops it.
    if (byKey && row) moveFocus(model.indexOf(row.cle));
  };
  const cancelRename = () => {
    const current = renaming;
    if (!current) return;
    const row = rows[model.indexOf(current.key)];
    setRenaming(null);
    // An unnamed folder the user has just made and not named is not wanted.
    if (current.made && row?.sorte === 'dossier' && row.compte === 0) (p.onSiteFolderDelete ?? p.onFolderDelete)?.(row.id);
    if (row) moveFocus(model.indexOf(row.cle));
  };
  // A folder just made: open it and its parent, flash it, bring it in, then name it (given up after 5 s).
  const awaitNew = (created: unknown) => {
    void Promise.resolve(created).then((id) => {
      if (typeof id !== 'string' || id === '') return;
      awaitingRename.current = { key: `dossier:${id}`, until: performance.now() + RENAME_WAIT_MS };
      setPendingNew((n) => n + 1);
    });
  };
  const [pendingNew, setPendingNew] = useState(0);
  useEffect(() => {
    const waiting = awaitingRename.current;
    if (!waiting) return;
    if (performance.now() > waiting.until) {
      awaitingRename.current = null;
      return;
    }
    const at = model.indexOf(waiting.key);
    if (at < 0) {
      const paths = model.cheminsPour(waiting.key);
      if (paths.length > 0) writeCollapse(projet, Object.fromEntries(paths.map((path) => [path, false])));
      const retry = setTimeout(() => setPendingNew((n) => n + 1), 100);
      return () => clearTimeout(retry);
    }
    awaitingRename.current = null;
    const row = rows[at];
    if (row.sorte === 'dossier') {
      const paths = [row.chemin, ...(row.parentId ? [`dossier/${row.parentId}`] : [])];
      writeCollapse(projet, Object.fromEntries(paths.map((path) => [path, false])));
    }
    mark([waiting.key]);
    // The field takes the focus; the row gets it back when the name is done.
    setFocusKey(waiting.key);
    virtual.bring(at, TOP_MARGIN, bulkBarHeight(listRef.current));
    setRenaming({ key: waiting.key, made: true });
  }, [pendingNew, model]);
  const typed = useRef<TypeAheadState | null>(null);
  const [chooser, setChooser] = useState<{ payload: ChooserPayload; anchor: MenuAnchor; key: string } | null>(null);
  // Points filed by the point controller alone need a folder to go to.
  const movable = (refs: SiteRef[]) => moveRoute(p, refs) !== null && (p.onItemsMove !== undefined || model.dossiersEnOrdre.length > 0);
  const openChooser = (index: number) => {
    const row = rows[index];
    const box = row ? rowElement(row.cle)?.getBoundingClientRect() : undefined;
    const anchor = { x: (box?.left ?? 0) + 24, y: box?.bottom ?? 0 };
    if (row?.sorte === 'dossier' && p.onSiteFolderPlace) setChooser({ payload: { sorte: 'dossier', id: row.id }, anchor, key: row.cle });
    else if (row?.sorte === 'element') {
      const keys = choiceKeys.includes(row.cle) ? choiceKeys : [row.cle];
      const refs = keys.map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null && ref.kind !== 'plongee');
      if (movable(refs)) setChooser({ payload: { sorte: 'elements', refs }, anchor, key: row.cle });
    }
  };
  const [announced, setAnnounced] = useState('');
  const announceText = (text: string) => {
    setAnnounced('');
    window.setTimeout(() => setAnnounced(text), ANNOUNCE_DELAY_MS);
  };
  const announce = (done: DropDone) => announceText(dropAnnouncement(done));
  const folderName = (id: string) => model.dossiersEnOrdre.find((f) => f.id === id)?.name ?? '';
  // Choosing acts as a drop on that target, through the same handlers and words.
  const chosen = (payload: ChooserPayload, target: ChooserTarget) => {
    if (payload.sorte === 'dossier') {
      const folder = folderName(payload.id);
      announce(target.vers === 'dossier' ? { sorte: 'dossier-dans', folder, into: folderName(target.id) } : target.vers === 'nouveau' && target.nom ? { sorte: 'dossier-dans', folder, into: target.nom } : { sorte: 'dossier', folder });
      if (target.vers === 'racine') p.onSiteFolderPlace?.(payload.id, null, null);
      else if (target.vers === 'dossier') p.onSiteFolderPlace?.(payload.id, target.id, null);
      else
        void Promise.resolve(p.onSiteFolderCreate?.({ parentId: null, refs: [], name: target.nom })).then((id) => {
          if (typeof id === 'string') p.onSiteFolderPlace?.(payload.id, id, null);
        });
      mark([`dossier:${payload.id}`]);
      return;
    }
    const refs = [...payload.refs];
    const one = refs.length === 1 ? rows[model.indexOf(siteRefKey(refs[0]))] : undefined;
    const items = one?.sorte === 'element' ? one.item.nom : countPhrase(refs);
    const sources = new Set(refs.map((ref) => (p.siteFiled ?? EMPTY_MAP).get(siteRefKey(ref))).filter((id): id is string => id !== undefined));
    announce(
      target.vers === 'dossier'
        ? { sorte: 'elements-dans', items, folder: folderName(target.id) }
        : target.vers === 'nouveau'
          ? target.nom
            ? { sorte: 'elements-dans', items, folder: target.nom }
            : { sorte: 'elements-nouveau', items }
          : { sorte: 'elements-hors', items, from: sources.size === 1 ? folderName([...sources][0]) : null },
    );
    if (target.vers === 'racine') moveRoute(p, refs)?.(null);
    else if (target.vers === 'dossier') moveRoute(p, refs)?.(target.id);
    else if (target.nom) void p.onSiteFolderCreate?.({ parentId: null, refs, name: target.nom });
    else awaitNew(p.onSiteFolderCreate?.({ parentId: null, refs }));
    if (target.vers !== 'nouveau') mark(refs.map(siteRefKey));
  };
  dragAnnounce.current = announceText;
  dragView.current = () => ({
    model,
    list: listRef.current,
    scroller: virtual.scroller(),
    nouveauDossier: newTarget.current,
    epingle: pinned >= 0 && pinnedEl.current ? { index: pinned, el: pinnedEl.current } : null,
    suivant: null,
  });
  // Sprung headers open for the drag only: the stored collapse state is left alone.
  dragOpen.current = (key, open) => {
    const path = key.startsWith('dossier:') ? `dossier/${key.slice(8)}` : key.startsWith('sorte:') ? `dossier/${key.slice(6).replace(':', '/')}` : null;
    if (!path) return;
    const change = (set: ReadonlySet<string>, add: boolean) => {
      if (set.has(path) === add) return set;
      const next = new Set(set);
      if (add) next.add(path);
      else next.delete(path);
      return next;
    };
    if (searching) setFermes((set) => change(set, !open));
    else setRouverts((set) => change(set, open));
  };
  // A drop acts through the same handlers and words as the folder chooser.
  dragDrop.current = (payload, target) => {
    const cible = target.cible;
    if (!cible) return;
    if (payload.sorte === 'dossier') {
      const folder = folderName(payload.id);
      if (cible.sorte === 'dossier') {
        announce({ sorte: 'dossier-dans', folder, into: folderName(cible.id) });
        if (p.onSiteFolderPlace) p.onSiteFolderPlace(payload.id, cible.id, null);
        else p.onFolderMove?.(payload.id, cible.id);
        const head = rows[model.indexOf(`dossier:${cible.id}`)];
        mark([head?.sorte === 'dossier' && !head.ouvert ? head.cle : payload.key]);
      } else if (cible.sorte === 'place') {
        announce(
          target.tete === 'Move above'
            ? { sorte: 'dossier-avant', folder, name: target.nom }
            : target.tete === 'Move below'
              ? { sorte: 'dossier-apres', folder, name: target.nom }
              : { sorte: 'dossier', folder },
        );
        if (p.onSiteFolderPlace) p.onSiteFolderPlace(payload.id, cible.parentId, cible.avantId);
        else p.onFolderMove?.(payload.id, cible.parentId);
        mark([payload.key]);
      }
      return;
    }
    const refs = [...payload.refs];
    const keys = refs.map(siteRefKey);
    const one = refs.length === 1 ? rows[model.indexOf(keys[0])] : undefined;
    const itemsText = one?.sorte === 'element' ? one.item.nom : countPhrase(refs);
    if (cible.sorte === 'dossier') {
      announce({ sorte: 'elements-dans', items: itemsText, folder: folderName(cible.id) });
      moveRoute(p, refs)?.(cible.id);
      const head = rows[model.indexOf(`dossier:${cible.id}`)];
      mark(head?.sorte === 'dossier' && !head.ouvert ? [head.cle] : keys);
    } else if (cible.sorte === 'hors-dossier') {
      const from = new Set(keys.map((key) => (p.siteFiled ?? EMPTY_MAP).get(key)).filter((id): id is string => id !== undefined));
      announce({ sorte: 'elements-hors', items: itemsText, from: from.size === 1 ? folderName([...from][0]) : null });
      moveRoute(p, refs)?.(null);
      mark(keys);
    } else if (cible.sorte === 'nouveau-dossier') {
      announce({ sorte: 'elements-nouveau', items: itemsText });
      awaitNew(p.onSiteFolderCreate?.({ parentId: null, refs }));
    }
  };
  const [menu, setMenu] = useState<{ key: string; anchor: MenuAnchor; fromKeys: boolean; via?: 'add' | 'more' } | null>(null);
  // The press that closes a header button's menu must not open it again.
  const buttonClosed = useRef<{ key: string; via: 'add' | 'more'; at: number } | null>(null);
  folderButton.current = (index, button, via) => {
    const row = rows[index];
    if (row?.sorte !== 'dossier') return;
    const closed = buttonClosed.current;
    if (closed && closed.key === row.cle && closed.via === via && performance.now() - closed.at < REOPEN_GUARD_MS) return;
    setMenu({ key: row.cle, anchor: button, fromKeys: false, via });
  };
  const rowElement = (key: string) => [...(listRef.current?.querySelectorAll<HTMLElement>('[data-cle]') ?? [])].find((el) => el.dataset.cle === key);
  const openMenu = (index: number, anchor: MenuAnchor | null) => {
    const row = rows[index];
    if (!row || (row.sorte !== 'element' && row.sorte !== 'dossier' && row.sorte !== 'famille')) return false;
    const box = rowElement(row.cle)?.getBoundingClientRect();
    setMenu({ key: row.cle, anchor: anchor ?? { x: (box?.left ?? 0) + 24, y: box?.bottom ?? 0 }, fromKeys: anchor === null });
    return true;
  };
  const closeMenu = () => {
    const key = menu?.key;
    if (menu?.via) buttonClosed.current = { key: menu.key, via: menu.via, at: performance.now() };
    setMenu(null);
    // Back to the row when the menu's action left the focus nowhere.
    requestAnimationFrame(() => {
      const active = document.activeElement;
      if (key && (active === null || active === document.body)) rowElement(key)?.focus();
    });
  };
  const renderMenu = () => {
    if (!menu) return null;
    const at = model.indexOf(menu.key);
    const row = rows[at];
    if (!row) return null;
    if (row.sorte === 'dossier') {
      const tally = model.yeux.get(row.cle);
      const siblings = model.dossiersEnOrdre.filter((f) => f.parentId === row.parentId);
      const onFolderAdd = p.onFolderAdd;
      const addList = onFolderAdd ? addListEntries({ terrainPresent, allowed: addAllowed, add: (key) => onFolderAdd(row.id, key) }) : undefined;
      if (menu.via === 'add') {
        return addList ? <SiteRowMenu title="Add to this folder" entries={addList} width={FOLDER_MENU_WIDTH} anchor={menu.anchor} fromKeys={false} onClose={closeMenu} /> : null;
      }
      const onPoiTarget = p.onPoiTargetFolder;
      const entries = folderMenuEntries({
        name: row.nom,
        top: row.parentId === null,
        empty: row.compte === 0,
        allHidden: (tally?.shown ?? 0) === 0,
        hasInside: model.sousChemins(row.cle).length > 0,
        first: siblings[0]?.id === row.id,
        last: siblings[siblings.length - 1]?.id === row.id,
        pointsTarget: p.poiTargetFolder === row.id,
        addList,
        newSubfolder: p.onSiteFolderCreate ? () => awaitNew(p.onSiteFolderCreate!({ parentId: row.id, refs: [] })) : undefined,
        rename: folderRename ? () => setRenaming({ key: row.cle, made: false }) : undefined,
        selectContents: multi()
          ? () => applyChoice({ keys: model.refsSous(row.cle).map(siteRefKey), anchor: null })
          : undefined,
        setVisible: () => actions.eye(at),
        collapseInside: () => setOpen([row.chemin, ...model.sousChemins(row.cle)], false),
        moveUp: p.onSiteFolderPlace ? () => keyContext(at).placeFolder(row.id, -1) : undefined,
        moveDown: p.onSiteFolderPlace ? () => keyContext(at).placeFolder(row.id, 1) : undefined,
        moveTo: p.onSiteFolderPlace ? () => openChooser(at) : undefined,
        newPointsHere: onPoiTarget ? () => onPoiTarget(p.poiTargetFolder === row.id ? null : row.id) : undefined,
        ungroup: p.onSiteFolderUngroup ? () => p.onSiteFolderUngroup!(row.id) : undefined,
        remove: (p.onSiteFolderDelete ?? p.onFolderDelete) ? () => (p.onSiteFolderDelete ?? p.onFolderDelete)!(row.id) : undefined,
      });
      return <SiteRowMenu title={`Folder ${row.nom}`} entries={entries} width={FOLDER_MENU_WIDTH} anchor={menu.anchor} fromKeys={menu.fromKeys} onClose={closeMenu} />;
    }
    if (row.sorte === 'famille') {
      const tally = model.yeux.get(row.cle);
      const addKey = familyAddKey(row.famille);
      const groups = model.chemins.filter((path) => path.startsWith(`${row.famille}/`));
      const entries = familyMenuEntries({
        add: addKey && onAdd ? addListEntries({ terrainPresent, allowed: (key) => key === addKey && addAllowed(key), add: onAdd }) : [],
        // A family switched off reads as hidden whatever its items say, as its header's eye does.
        allHidden: (familyOff(row.famille) && (flags[row.famille]?.onVisible !== undefined || p.onItemsVisible !== undefined)) || (tally?.shown ?? 0) === 0,
        empty: row.compte === 0,
        hasGroups: groups.length > 0,
        setVisible: () => actions.eye(at),
        collapseGroups: () => setOpen(groups, false),
        selectAll: multi() ? () => applyChoice({ keys: model.refsSous(row.cle).map(siteRefKey), anchor: null }) : undefined,
      });
      return <SiteRowMenu title={model.titres.get(row.cle) ?? ''} entries={entries} width={LIST_MENU_WIDTH} anchor={menu.anchor} fromKeys={menu.fromKeys} onClose={closeMenu} />;
    }
    if (row.sorte !== 'element') return null;
    const picked = choiceKeys.includes(row.cle) ? choiceKeys : [row.cle];
    const refs = picked.map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null);
    const chosenRows = picked.map((key) => rows[model.indexOf(key)]).filter((r): r is Extract<SiteRow, { sorte: 'element' }> => r?.sorte === 'element');
    const known = chosenRows.filter((r) => r.item.visible !== null);
    const ctx = keyContext(at);
    const filing = p.siteFiled ?? EMPTY_MAP;
    const filedRefs = refs.filter((ref) => ref.kind !== 'plongee' && filing.has(siteRefKey(ref)));
    const exportPois = p.onPoisExport;
    const poiGroups = poiList.arbre?.groupes ?? [];
    const entries = itemMenuEntries({
      name: row.item.nom,
      refs,
      special: row.ref === null,
      allHidden: known.length === 0 ? null : known.every((r) => r.item.visible === false),
      goTo: p.onGoTo ? () => actions.itemDouble(at) : undefined,
      frame: () => actions.itemDouble(at),
      rename: canRename(row) ? () => setRenaming({ key: row.cle, made: false }) : undefined,
      folderWith: p.onSiteFolderCreate ? () => windowKeys.current.folderWith() : undefined,
      moveTo: row.ref && row.ref.kind !== 'plongee' && movable(refs.filter((ref) => ref.kind !== 'plongee')) ? () => openChooser(at) : undefined,
      setVisible: () => actions.eye(at),
      duplicate: row.ref && kindField(p.kinds, row.ref.kind)?.duplicate ? () => kindField(p.kinds, row.ref!.kind)!.duplicate!(row.ref!.id) : undefined,
      removeFromFolder: moveRoute(p, filedRefs) ? () => chosen({ sorte: 'elements', refs: filedRefs }, { vers: 'racine' }) : undefined,
      exportAs:
        exportPois && refs.every((ref) => ref.kind === 'poi')
          ? (format) => {
              const ids = refs.map((ref) => ref.id);
              const byId = new Map((p.kinds.poi?.records ?? NO_POIS).map((poi) => [poi.id, poi]));
              void exportPois(ids, format, exportGroupsOf(ids, byId, poiCtx, poiGroups));
            }
          : undefined,
      remove: routeFor(ctx, refs) ? () => ctx.deleteItems(routeFor(ctx, refs)!) : undefined,
    });
    return <SiteRowMenu title={itemMenuTitle({ name: row.item.nom, refs })} entries={entries} width={ITEM_MENU_WIDTH} anchor={menu.anchor} fromKeys={menu.fromKeys} onClose={closeMenu} />;
  };
  const [listMenu, setListMenu] = useState<HTMLElement | null>(null);
  const renderListMenu = () => {
    if (!listMenu) return null;
    const allPois = p.kinds.poi?.records ?? NO_POIS;
    const withPois = allPois.length > 0;
    const exportPois = p.onPoisExport;
    const entries = listMenuEntries({
      newFolder: makeFolder ?? undefined,
      expandAll: () => expandAll(projet, model.chemins),
      collapseAll: () => collapseAll(projet, model.chemins),
      emptyFoldersShown: model.dossiersEnOrdre.length > 0 ? dossiersVides : null,
      setEmptyFoldersShown: setShowEmptyFolders,
      editPoiTypes: withPois ? p.onEditPoiTypes : undefined,
      poiClustering: withPois && p.poiClustering !== undefined ? p.poiClustering : null,
      setPoiClustering: withPois ? p.onPoiClustering : undefined,
      exportAllPois:
        withPois && exportPois
          ? (format) => {
              const ids = allPois.map((poi) => poi.id);
              void exportPois(ids, format, exportGroupsOf(ids, new Map(allPois.map((poi) => [poi.id, poi])), poiCtx, poiList.arbre?.groupes ?? []));
            }
          : undefined,
    });
    return <SiteRowMenu title="Site list" entries={entries} width={LIST_MENU_WIDTH} anchor={listMenu} fromKeys={false} onClose={() => setListMenu(null)} />;
  };
  const listOptions =
    props.enteteListe &&
    createPortal(<MenuButton libelle={null} titre="Site list options" ouvert={listMenu !== null} onOuvrir={(button) => setListMenu((open) => (open ? null : button))} />, props.enteteListe);
  const kindDelete = Object.values(p.kinds).some((field) => field?.askDelete !== undefined);
  const keyContext = (at: number): ListKeyContext => ({
    model,
    focusIndex: at,
    selKey,
    modelKey: selection?.type === 'model' ? selKey : null,
    choice: currentChoice(),
    searching: texte !== '',
    kinds: p.kinds,
    bulkDelete: { items: p.onItemsDelete !== undefined, pois: p.onPoisDelete !== undefined },
    can: {
      choice: multi(),
      rename: folderRename !== undefined || Object.values(p.kinds).some((field) => field?.rename !== undefined),
      delete: p.onItemsDelete !== undefined || p.onPoisDelete !== undefined || kindDelete,
      folderDelete: (p.onSiteFolderDelete ?? p.onFolderDelete) !== undefined,
      ungroup: p.onSiteFolderUngroup !== undefined,
      moveChooser: p.onItemsMove !== undefined || p.onPoisChange !== undefined || p.onSiteFolderPlace !== undefined,
      folderPlace: p.onSiteFolderPlace !== undefined || p.onFolderMove !== undefined,
      folderNest: p.onSiteFolderPlace !== undefined || p.onFolderMove !== undefined,
      newFolder: makeFolder !== null,
      undo: p.onSiteUndo !== undefined,
      redo: p.onSiteRedo !== undefined,
      goTo: p.onGoTo !== undefined,
      frame: p.onItemsFrame !== undefined || p.onPoisFrame !== undefined || p.onGoTo !== undefined,
      menu: true,
    },
    moveFocus,
    openMenu: (index) => openMenu(index, null),
    openChooser,
    selectItem: (index) => {
      const row = rows[index];
      if (row?.sorte === 'element') applyChoice({ keys: [row.cle], anchor: row.cle });
    },
    applyChoice,
    setOpen: (index, open) => {
      const row = rows[index];
      if (row && isHeader(row)) setOpen([row.chemin], open);
    },
    goTo: (index) => actions.itemDouble(index),
    frameHeader: (index) => actions.headerDouble(index),
    eye: (index) => actions.eye(index),
    rename: (index) => {
      if (canRename(rows[index])) setRenaming({ key: rows[index].cle, made: false });
    },
    deleteItems: (route) => {
      if (route.via === 'items') p.onItemsDelete?.(route.refs);
      else if (route.via === 'pois') p.onPoisDelete?.(route.ids);
      else kindField(p.kinds, route.ref.kind)?.askDelete?.(route.ref.id);
    },
    deleteFolder: (id) => (p.onSiteFolderDelete ?? p.onFolderDelete)?.(id),
    ungroup: (id) => p.onSiteFolderUngroup?.(id),
    placeFolder: (id, how) => {
      const folders = model.dossiersEnOrdre;
      const place: FolderPlace | null = how === 'nest' ? folderNest(folders, id) : how === 'lift' ? folderLift(folders, id) : folderStep(folders, id, how);
      if (!place) return;
      if (p.onSiteFolderPlace) p.onSiteFolderPlace(id, place.parentId, place.beforeId);
      // The points' twin only changes the parent.
      else if (how === 'nest' || how === 'lift') p.onFolderMove?.(id, place.parentId);
    },
    newFolder: () => makeFolder?.(),
    undo: () => p.onSiteUndo?.(),
    redo: () => p.onSiteRedo?.(),
    clearSearch: () => setTexte(''),
  });
  const onListKey = (event: React.KeyboardEvent<HTMLDivElement>) => {
    const target = event.target as HTMLElement;
    // Keys typed in a field inside the list (the points' toolbar) are the field's.
    const at = target.dataset.cle ? model.indexOf(target.dataset.cle) : -1;
    if (at < 0 || target.closest('[role="tree"]') !== listRef.current) return;
    if (runListKey(keyContext(at), pressOf(event), typed, performance.now())) {
      event.preventDefault();
      event.stopPropagation();
    }
  };
  const windowKeys = useRef({ makeFolder, folderWith: (): void => {} });
  // The add menu's "New folder" reaches this list while it can make one.
  const canMakeFolder = makeFolder !== null;
  useEffect(() => (canMakeFolder ? registerNewFolder(() => windowKeys.current.makeFolder?.()) : undefined), [canMakeFolder]);
  windowKeys.current = {
    makeFolder,
    folderWith: () => {
      const keys = choiceKeys.length >= 2 ? choiceKeys : selKey ? [selKey] : [];
      const refs = keys
        .map(parseSiteRef)
        .filter((ref): ref is SiteRef => ref !== null)
        .sort((a, b) => model.rang(siteRefKey(a)) - model.rang(siteRefKey(b)));
      if (refs.length === 0) return;
      // Made without a name like any other new folder, so it is opened, shown and named the same way.
      if (p.onSiteFolderCreate) awaitNew(p.onSiteFolderCreate({ parentId: null, refs }));
      else if (p.onFolderCreate && refs.every((ref) => ref.kind === 'poi'))
        awaitNew(p.onFolderCreate(nextFolderName(model.dossiersEnOrdre, null), null, refs.map((ref) => ref.id)));
    },
  };
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!(event.ctrlKey || event.metaKey) || event.altKey || event.defaultPrevented) return;
      const key = event.key.toLowerCase();
      const newFolder = key === 'n' && event.shiftKey;
      const withSelection = key === 'g' && !event.shiftKey;
      if (!newFolder && !withSelection) return;
      if (editingSomewhere() || modalIsOpen()) return;
      const list = listRef.current;
      if (!list?.isConnected || list.closest('[hidden], [inert]')) return;
      const { makeFolder: make, folderWith } = windowKeys.current;
      if (newFolder) {
        if (!make) return;
        make();
      } else {
        if (!live.current.props.onSiteFolderCreate && !live.current.props.onFolderCreate) return;
        folderWith();
      }
      event.preventDefault();
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);
  // The newer notice stays for a few seconds.
  const notice = newerNotice(p.siteNotice, p.poiNotice);
  const [, setTick] = useState(0);
  const noticeLeft = notice ? notice.at + noticeDurationMs - performance.now() : 0;
  useEffect(() => {
    if (noticeLeft <= 0) return;
    const timer = setTimeout(() => setTick((n) => n + 1), noticeLeft + 10);
    return () => clearTimeout(timer);
  }, [notice, noticeLeft > 0]);
  const shownNotice = notice && noticeLeft > 0 ? notice : null;
  const chosenRefs = choiceKeys.map(parseSiteRef).filter((ref): ref is SiteRef => ref !== null);
  const onlyPoints = chosenRefs.length > 0 && chosenRefs.every((ref) => ref.kind === 'poi');
  const bar = (() => {
    if (chosenRefs.length < 2 || onlyPoints) return p.lotPois?.(shownNotice) ?? null;
    const chosenRows = choiceKeys.map((key) => rows[model.indexOf(key)]).filter((r): r is Extract<SiteRow, { sorte: 'element' }> => r?.sorte === 'element');
    const known = chosenRows.filter((r) => r.item.visible !== null && r.ref?.kind !== 'plongee');
    const ctx = keyContext(-1);
    const route = routeFor(ctx, chosenRefs);
    const movable = chosenRefs.filter((ref) => ref.kind !== 'plongee');
    return (
      <SiteBulkBar
        refs={chosenRefs}
        allHidden={known.length > 0 && known.every((r) => r.item.visible === false)}
        notice={shownNotice}
        onClear={() => applyChoice({ keys: [], anchor: null })}
        onMove={p.onItemsMove && movable.length > 0 ? (button) => setChooser({ payload: { sorte: 'elements', refs: movable }, anchor: button, key: choiceKeys[0] }) : undefined}
        onVisible={
          known.length > 0
            ? (visible) => {
                if (p.onItemsVisible) p.onItemsVisible(known.flatMap((r) => (r.ref ? [r.ref] : [])), visible);
                else for (const r of known) if (r.item.visible !== visible) r.item.onVisible?.(visible);
              }
            : undefined
        }
        onFrame={p.onItemsFrame ? () => p.onItemsFrame!(chosenRefs) : undefined}
        onDelete={route ? () => ctx.deleteItems(route) : undefined}
      />
    );
  })();
  const firstRow = rows.find((row) => row.sorte !== 'espace');
  const foldersTitle =
    makeFolder !== null &&
    (rows.length > 0 || model.dossiersEnOrdre.length > 0 || filterOn) &&
    (!filterOn || firstRow?.sorte === 'dossier');
  const opening = ouverture === 'chargement' && !terrainPresent;
  return (
    <div className="site">
      {listOptions}
      {renderListMenu()}
      {drag.surcouche}
      <div className="site-annonce" aria-live="polite">
        {announced}
      </div>
      {opening ? (
        <p className="site-ouverture">Opening project…</p>
      ) : (
        !terrainPresent && (
          <div className="site-vide">
            <p className="site-vide-titre">Start with a terrain</p>
            <p className="site-vide-texte">A bathymetry survey is the ground of the site. Images, points, measurements and models are then placed on it.</p>
            {onAdd && (
              <button type="button" className="site-vide-bouton" onClick={() => onAdd('terrain')}>
                <Icon nom="importer" taille={13} />
                Import a terrain…
              </button>
            )}
            <p className="site-vide-depot">or drop an XYZ, GeoTIFF, NetCDF, GRD or EMODnet file here</p>
          </div>
        )
      )}
      {bar ?? (shownNotice && <SiteBulkBar refs={[]} allHidden={false} notice={shownNotice} onClear={() => {}} />)}
      {charge?.sorte === 'elements' && (p.onSiteFolderCreate !== undefined) ? (
        <div ref={newTarget} className="site-nouveau-cible" data-actif={drag.etat?.visee?.cible?.sorte === 'nouveau-dossier' ? 'oui' : undefined}>
          <Icon nom="plus" taille={11} />
          <span>New folder</span>
        </div>
      ) : (
        (rows.length > 0 || texte !== '' || mots.length > 0) && <SiteSearchField value={texte} onChange={setTexte} onLeave={focusRow} />
      )}
      {searching && rows.length === 0 && (
        <p className="site-sans-resultat">
          No match for “{recherche}”{' '}
          <button type="button" className="site-lien" onClick={() => setTexte('')}>
            Clear search
          </button>
        </p>
      )}
      {foldersTitle && (
        <div className="site-dossiers-titre">
          <span>Folders</span>
          <button type="button" className="site-plus" aria-label="New folder" title="New folder (Ctrl+G with a selection)" onClick={makeFolder!}>
            <Icon nom="plus" taille={11} />
          </button>
        </div>
      )}
      {foldersTitle && model.dossiersEnOrdre.length === 0 && !filterOn && (
        <div className="site-invitation">
          <span className="site-invitation-titre">New folder</span>
          <span className="site-invitation-texte">Drag items here to organise the site</span>
        </div>
      )}
      <div
        ref={listRef}
        className="site-lignes"
        role="tree"
        aria-label="Site"
        aria-multiselectable={props.onSiteChoice ? true : undefined}
        onKeyDown={onListKey}
        onPointerDown={(event) => {
          const el = (event.target as HTMLElement).closest<HTMLElement>('.site-ligne[data-cle]');
          const row = el?.dataset.cle ? rows[model.indexOf(el.dataset.cle)] : undefined;
          if (!row || (row.sorte !== 'element' && row.sorte !== 'dossier') || renaming) return;
          if (row.sorte === 'element' && (row.ref === null || !canMoveKind(p, row.ref.kind))) return;
          if (row.sorte === 'dossier' && !p.onSiteFolderPlace && !p.onFolderMove) return;
          drag.onPointerDown(event, row.cle);
        }}
        onContextMenu={(event) => {
          const el = (event.target as HTMLElement).closest<HTMLElement>('[data-cle]');
          const at = el?.dataset.cle ? model.indexOf(el.dataset.cle) : -1;
          if (at >= 0 && openMenu(at, { x: event.clientX, y: event.clientY })) event.preventDefault();
        }}
        onFocus={() => (focusInside.current = true)}
        onBlur={(event) => {
          if (event.relatedTarget !== null && !listRef.current?.contains(event.relatedTarget as Node)) focusInside.current = false;
        }}
        style={{ height: model.hauteur }}
      >
        {drag.calque}
        {pinnedRow && (
          <div
            ref={pinnedEl}
            className="site-epingle"
            aria-hidden="true"
            title="Fold this section"
            data-sorte={pinnedRow.sorte}
            onClick={foldPinned}
            onContextMenu={(event) => {
              event.preventDefault();
              openMenu(pinned, { x: event.clientX, y: event.clientY });
            }}
          >
            <Icon nom="chevron-bas" taille={10} className="site-chevron" />
            {pinnedRow.sorte === 'dossier' && <Icon nom="dossier" taille={14} className="site-glyphe" />}
            <span className="site-nom">{model.titres.get(pinnedRow.cle)}</span>
            <span className="site-compte">{countText(model.comptes.get(pinnedRow.cle))}</span>
          </div>
        )}
        {guideLines}
        {renderMenu()}
        {chooser && (
          <SiteMoveChooser
            payload={chooser.payload}
            folders={model.dossiersEnOrdre}
            filing={p.siteFiled ?? EMPTY_MAP}
            anchor={chooser.anchor}
            onChoose={(target) => chosen(chooser.payload, target)}
            onClose={() => {
              const key = chooser.key;
              setChooser(null);
              requestAnimationFrame(() => {
                const active = document.activeElement;
                if (active === null || active === document.body) rowElement(key)?.focus();
              });
            }}
          />
        )}
        {renaming && renameAt >= 0 && (
          <SiteRenameField
            key={renaming.key}
            name={model.titres.get(renaming.key) ?? (rows[renameAt].sorte === 'element' ? (rows[renameAt] as Extract<SiteRow, { sorte: 'element' }>).item.nom : '')}
            siblings={renameSiblings(model, rows[renameAt])}
            top={positions[renameAt]}
            level={rows[renameAt].niveau}
            onCommit={finishRename}
            onCancel={cancelRename}
          />
        )}
        {rendered.map((i) =>
          rows[i].sorte === 'outils' ? (
            <div key={rows[i].cle} className="site-outils" style={{ top: positions[i] + drag.decalage(i), height: positions[i + 1] - positions[i] - 2 }}>
              {props.outilsPois?.({ recherche, liste: poiList })}
            </div>
          ) : (
            <SiteRowView key={rows[i].cle} row={rows[i]} index={i} look={lookOf(i)} actions={actions} />
          ),
        )}
      </div>
    </div>
  );
}

// A folder drag's gap moves the rows below it, and the guide lines with them.
const guideBox = (niveau: number, top: number, bottom: number) => ({ left: 11 + 16 * niveau, top, height: bottom - top });

function familyAddKey(family: SiteFamilyKey): SiteAddKey | undefined {
  switch (family) {
    case 'terrains':
      return KIND_ADD_KEYS.terrain;
    case 'imagery':
      return KIND_ADD_KEYS.imagery;
    case 'vectors':
      return KIND_ADD_KEYS.vector;
    case 'pois':
      return KIND_ADD_KEYS.poi;
    case 'measurements':
      return KIND_ADD_KEYS.measurement;
    case 'models':
      return KIND_ADD_KEYS.model;
    case 'ctd':
      return KIND_ADD_KEYS.ctd;
    default:
      return undefined;
  }
}

function routeFor(ctx: ListKeyContext, refs: SiteRef[]) {
  return routeDelete(refs, { items: ctx.bulkDelete.items, pois: ctx.bulkDelete.pois, asking: (ref) => kindField(ctx.kinds, ref.kind)?.askDelete !== undefined });
}

function renameSiblings(model: { dossiersEnOrdre: readonly SiteFolder[] }, row: SiteRow): string[] | undefined {
  if (row.sorte !== 'dossier') return undefined;
  return model.dossiersEnOrdre.filter((folder) => folder.parentId === row.parentId && folder.id !== row.id).map((folder) => folder.name);
}

function editingSomewhere(): boolean {
  const active = document.activeElement;
  if (!(active instanceof HTMLElement)) return false;
  return active.matches('input, textarea, select') || active.isContentEditable || active.closest(`[${EDITING_FIELD_ATTRIBUTE}]`) !== null;
}

function bulkBarHeight(list: HTMLElement | null): number {
  const bar = list?.closest('.site')?.parentElement?.querySelector<HTMLElement>('.site-lot');
  return bar && bar.getClientRects().length > 0 ? bar.getBoundingClientRect().height : 0;
}

