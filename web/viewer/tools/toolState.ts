import type { MeasurementType } from '../../terrain';
import type { ArmedTool } from '../readout/toolHintText';

export type TransformMode = 'translate' | 'rotate' | 'scale';

/** The viewer's four tools: one of them armed at most, the handles aside. */
export interface ToolState {
  pointTool: 'select' | 'add';
  measureTool: MeasurementType | null;
  lastMeasureTool: MeasurementType;
  modelTool: 'select' | 'place';
  modelToPlace: { id: string; name: string } | null;
  handles: TransformMode | null;
}

export const INITIAL_TOOLS: ToolState = {
  pointTool: 'select',
  measureTool: null,
  lastMeasureTool: 'distance',
  modelTool: 'select',
  modelToPlace: null,
  handles: null,
};

export type ToolAction =
  | { type: 'armPoi'; toggle: boolean }
  | { type: 'armMeasure'; toggle: boolean }
  | { type: 'pickMeasure'; tool: MeasurementType | null }
  | { type: 'armModel'; asset: { id: string; name: string } }
  | { type: 'handles'; mode: TransformMode | null }
  | { type: 'pointTool'; mode: 'select' | 'add' }
  | { type: 'modelTool'; mode: 'select' | 'place' }
  | { type: 'cancelAll' };

const disarmed = (state: ToolState): ToolState => ({ ...state, pointTool: 'select', measureTool: null, modelTool: 'select', handles: null });

export function toolReducer(state: ToolState, action: ToolAction): ToolState {
  switch (action.type) {
    case 'armPoi':
      if (state.pointTool === 'add') return action.toggle ? { ...state, pointTool: 'select' } : state;
      return { ...disarmed(state), pointTool: 'add' };
    case 'armMeasure':
      if (state.measureTool !== null) return action.toggle ? { ...state, measureTool: null } : state;
      return { ...disarmed(state), measureTool: state.lastMeasureTool };
    case 'pickMeasure':
      if (action.tool === null) return state.measureTool === null ? state : { ...state, measureTool: null };
      return { ...disarmed(state), measureTool: action.tool, lastMeasureTool: action.tool };
    case 'armModel':
      return { ...disarmed(state), modelTool: 'place', modelToPlace: action.asset };
    case 'handles':
      return { ...disarmed(state), handles: action.mode };
    case 'pointTool':
      return action.mode === 'add' ? toolReducer(state, { type: 'armPoi', toggle: false }) : { ...state, pointTool: 'select' };
    case 'modelTool':
      return action.mode === 'place' ? { ...disarmed(state), modelTool: 'place' } : { ...state, modelTool: 'select' };
    case 'cancelAll':
      return { ...state, pointTool: 'select', measureTool: null, modelTool: 'select', modelToPlace: null };
  }
}

/** What the tool hint shows; nothing in the cockpit. */
export function armedTool(state: ToolState, draftPoints: number, cockpit: boolean): ArmedTool | null {
  if (cockpit) return null;
  if (state.pointTool === 'add') return { sorte: 'poi' };
  if (state.measureTool !== null) return { sorte: 'mesure', outil: state.measureTool, points: draftPoints };
  if (state.modelTool === 'place') return { sorte: 'modele', nom: state.modelToPlace?.name || 'the model' };
  return null;
}

/** The panel an arming opens (unless a fixed one is open) and the family it shows. */
export function armingEffects(before: ToolState, after: ToolState): { panel: 'poi' | 'measure' | null; family: 'points' | 'measurements' | null } {
  if (after.pointTool === 'add' && before.pointTool !== 'add') return { panel: 'poi', family: 'points' };
  if (after.measureTool !== null && after.measureTool !== before.measureTool) return { panel: 'measure', family: 'measurements' };
  return { panel: null, family: null };
}

/** Whether the draft must go: the measure tool changed or was put down. */
export function draftDropped(before: ToolState, after: ToolState): boolean {
  return before.measureTool !== after.measureTool;
}
