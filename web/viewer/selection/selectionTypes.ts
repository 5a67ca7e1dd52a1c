import type { WorkStage } from '../../shell';

export type SelectionType =
  | 'terrain'
  | 'imagery'
  | 'vector'
  | 'poi'
  | 'measurement'
  | 'model'
  | 'ctd'
  | 'contexte'
  | 'plongee'
  | 'houle';

/** The item the inspector shows; "contexte" and "houle" carry no id. */
export interface ViewerSelection {
  type: SelectionType;
  id?: string;
}

export type Panel = 'proprietes' | 'rov' | 'simulation' | 'context' | 'poi' | 'measure' | 'models' | 'camera' | 'ctd' | 'rapport';

export type FixedPanel = 'rov' | 'rapport' | 'simulation' | 'camera';

/** One "selected" id per kind, which the panels and the scene use beside the selection. */
export interface SelectedIds {
  terrain: string | null;
  poi: string | null;
  measurement: string | null;
  model: string | null;
  ctd: string | null;
}

export interface ViewerState {
  selection: ViewerSelection | null;
  selected: SelectedIds;
  panel: Panel | null;
  stage: WorkStage;
  /** The fixed panel the back link reopens. */
  previousFixed: FixedPanel | null;
  /** Bumped when a choice brings the inspector in front of the water column. */
  inspectorFront: number;
}

export const NO_SELECTED: SelectedIds = { terrain: null, poi: null, measurement: null, model: null, ctd: null };

export const INITIAL_VIEWER_STATE: ViewerState = {
  selection: null,
  selected: NO_SELECTED,
  panel: null,
  stage: 'preparer',
  previousFixed: null,
  inspectorFront: 0,
};
