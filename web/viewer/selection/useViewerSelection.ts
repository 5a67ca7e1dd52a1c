import { useCallback, useEffect, useMemo, useReducer, useRef } from 'react';
import type { WorkStage } from '../../shell';
import { backLink } from './backLink';
import { selectionListed, type SelectableLists } from './selectionListed';
import { INITIAL_VIEWER_STATE, type Panel, type SelectionType, type ViewerSelection, type ViewerState } from './selectionTypes';
import { viewerReducer, type SelectedKind } from './viewerReducer';

export const DELAYED_DIVE_MS = 400;

export interface SelectionInputs {
  lists: SelectableLists;
  /** Starts a dive's replay; the dive list is what `lists.plongee` holds. */
  startReplay?: (diveId: string) => void;
  waveLoaded?: boolean;
}

export interface ViewerSelectionApi {
  state: ViewerState;
  choisir(selection: ViewerSelection, delayed?: boolean): void;
  select(kind: SelectedKind, id: string | null): void;
  ouvrir(panel: Panel): void;
  openUnlessFixed(panel: Panel): void;
  toggle(panel: Panel, inspectorBehind?: boolean): void;
  fermer(): void;
  fermerInspecteur(): void;
  pointsChosen(count: number): void;
  /** Drops the selection when it is of this type. */
  drop(type: SelectionType): void;
  changeStage(stage: WorkStage): void;
  retour: { libelle: string; onRetour: () => void } | undefined;
}

/** The viewer's selection state, with the delayed dive start and the selection dropped with its item. */
export function useViewerSelection({ lists, startReplay, waveLoaded = false }: SelectionInputs): ViewerSelectionApi {
  const [state, dispatch] = useReducer(viewerReducer, INITIAL_VIEWER_STATE);
  const pendingDive = useRef<ReturnType<typeof setTimeout> | null>(null);
  const live = useRef({ lists, startReplay, waveLoaded });
  live.current = { lists, startReplay, waveLoaded };

  const cancelDive = useCallback(() => {
    if (pendingDive.current !== null) clearTimeout(pendingDive.current);
    pendingDive.current = null;
  }, []);
  useEffect(() => cancelDive, [cancelDive]);

  const choisir = useCallback(
    (selection: ViewerSelection, delayed = false) => {
      cancelDive();
      dispatch({ type: 'choose', selection });
      if (selection.type !== 'plongee' || selection.id === undefined) return;
      const id = selection.id;
      const start = () => {
        pendingDive.current = null;
        const dives = live.current.lists.plongee ?? [];
        if (dives.some((dive) => dive.id === id)) live.current.startReplay?.(id);
      };
      if (delayed) pendingDive.current = setTimeout(start, DELAYED_DIVE_MS);
      else start();
    },
    [cancelDive],
  );

  useEffect(() => {
    dispatch({ type: 'listsChanged', listed: (selection) => selectionListed(selection, lists) });
  }, [lists]);

  const api = useMemo(
    () => ({
      choisir,
      select: (kind: SelectedKind, id: string | null) => dispatch({ type: 'select', kind, id }),
      ouvrir: (panel: Panel) => dispatch({ type: 'open', panel }),
      openUnlessFixed: (panel: Panel) => dispatch({ type: 'openUnlessFixed', panel }),
      toggle: (panel: Panel, inspectorBehind = false) => dispatch({ type: 'toggle', panel, inspectorBehind }),
      fermer: () => dispatch({ type: 'close' }),
      fermerInspecteur: () => dispatch({ type: 'closeFromSite' }),
      pointsChosen: (count: number) => dispatch({ type: 'pointsChosen', count }),
      drop: (selectionType: SelectionType) => dispatch({ type: 'drop', selectionType }),
      changeStage: (stage: WorkStage) => dispatch({ type: 'stage', stage, waveLoaded: live.current.waveLoaded }),
    }),
    [choisir],
  );

  const link = backLink(state.previousFixed, state.panel);
  const retour = useMemo(
    () => (link ? { libelle: link.libelle, onRetour: () => dispatch({ type: 'back' }) } : undefined),
    [link?.libelle],
  );
  return { ...api, state, retour };
}
