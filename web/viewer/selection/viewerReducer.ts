import type { WorkStage } from '../../shell';
import { rememberedFixed } from './backLink';
import { isFixedPanel, openUnlessFixed, panelForSelection, stageOfPanel, togglePanelRule } from './panelRules';
import type { Panel, SelectedIds, SelectionType, ViewerSelection, ViewerState } from './selectionTypes';

export type SelectedKind = keyof SelectedIds;

export type ViewerAction =
  | { type: 'choose'; selection: ViewerSelection }
  | { type: 'select'; kind: SelectedKind; id: string | null }
  | { type: 'open'; panel: Panel }
  | { type: 'openUnlessFixed'; panel: Panel }
  | { type: 'toggle'; panel: Panel; inspectorBehind: boolean }
  | { type: 'close' }
  | { type: 'back' }
  | { type: 'closeFromSite' }
  | { type: 'pointsChosen'; count: number }
  | { type: 'stage'; stage: WorkStage; waveLoaded: boolean }
  | { type: 'listsChanged'; listed: (selection: ViewerSelection) => boolean }
  | { type: 'drop'; selectionType: SelectionType };

// The selection type that follows each selected id.
const FOLLOWS: Readonly<Record<Exclude<SelectedKind, 'terrain'>, SelectionType>> = {
  poi: 'poi',
  measurement: 'measurement',
  model: 'model',
  ctd: 'ctd',
};

function withPanel(state: ViewerState, panel: Panel | null): ViewerState {
  if (panel === state.panel) return state;
  return {
    ...state,
    panel,
    previousFixed: rememberedFixed(state.previousFixed, state.panel, panel),
    stage: stageOfPanel(panel) ?? state.stage,
  };
}

function withSelected(state: ViewerState, kind: SelectedKind, id: string | null): ViewerState {
  if (state.selected[kind] === id) return state;
  const selected = { ...state.selected, [kind]: id };
  const { selection } = state;
  if (kind === 'terrain') {
    const follows = id !== null && (selection === null || selection.type === 'terrain');
    return { ...state, selected, selection: follows ? { type: 'terrain', id } : selection };
  }
  const type = FOLLOWS[kind];
  if (id !== null) return { ...state, selected, selection: { type, id } };
  return { ...state, selected, selection: selection?.type === type ? null : selection };
}

function choose(state: ViewerState, selection: ViewerSelection): ViewerState {
  let next: ViewerState = { ...state, selection, inspectorFront: state.inspectorFront + 1 };
  if (selection.type !== 'model') next = { ...next, selected: { ...next.selected, model: null } };
  const id = selection.id ?? null;
  if (selection.type === 'terrain') next = { ...next, selected: { ...next.selected, terrain: id } };
  else if (selection.type !== 'plongee' && selection.type in FOLLOWS) {
    next = { ...next, selected: { ...next.selected, [selection.type]: id } };
  }
  const panel = panelForSelection(selection);
  return panel === null ? next : withPanel(next, panel);
}

/** The panel a stage opens, by the selection; `undefined` when it must choose the active terrain. */
function panelOfStage(state: ViewerState, stage: WorkStage, waveLoaded: boolean): Panel | null | undefined {
  if (stage === 'surveiller') return 'rov';
  if (stage === 'rapport') return 'rapport';
  const { selection } = state;
  if (selection === null || selection.type === 'plongee' || (selection.type === 'houle' && !waveLoaded)) return undefined;
  return panelForSelection(selection) ?? 'proprietes';
}

function switchStage(state: ViewerState, stage: WorkStage, waveLoaded: boolean): ViewerState {
  const staged = { ...state, stage };
  const panel = panelOfStage(staged, stage, waveLoaded);
  if (panel !== undefined) return withPanel(staged, panel);
  const terrain = state.selected.terrain;
  if (terrain === null) return withPanel(staged, null);
  return choose(staged, { type: 'terrain', id: terrain });
}

/** The viewer's selection, selected ids, open panel and stage, and the rules between them. */
export function viewerReducer(state: ViewerState, action: ViewerAction): ViewerState {
  switch (action.type) {
    case 'choose':
      return choose(state, action.selection);
    case 'select':
      return withSelected(state, action.kind, action.id);
    case 'open':
      return withPanel(state, action.panel);
    case 'openUnlessFixed':
      return withPanel(state, openUnlessFixed(state.panel, action.panel));
    case 'toggle': {
      const rule = togglePanelRule(state.panel, action.panel, action.inspectorBehind);
      const next = withPanel(state, rule.panel);
      return rule.front ? { ...next, inspectorFront: next.inspectorFront + 1 } : next;
    }
    case 'close':
      return withPanel(state, null);
    case 'back':
      return state.previousFixed === null ? state : withPanel(state, state.previousFixed);
    case 'closeFromSite': {
      const cleared = { ...state, selection: null, selected: { ...state.selected, model: null } };
      if (state.panel === null || isFixedPanel(state.panel)) return cleared;
      return withPanel(cleared, state.previousFixed);
    }
    case 'pointsChosen':
      return action.count >= 2 && state.panel === 'poi' ? withPanel(state, null) : state;
    case 'stage':
      return switchStage(state, action.stage, action.waveLoaded);
    case 'drop':
      return state.selection?.type === action.selectionType ? { ...state, selection: null } : state;
    case 'listsChanged': {
      const { selection } = state;
      if (selection === null || selection.type === 'contexte' || selection.type === 'houle') return state;
      return action.listed(selection) ? state : { ...state, selection: null };
    }
  }
}
