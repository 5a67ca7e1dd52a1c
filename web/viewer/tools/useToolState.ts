import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { SceneManager } from '../../scene';
import type { MeasurementType } from '../../terrain';
import type { FamilyKey } from '../selection/families';
import type { Panel } from '../selection/selectionTypes';
import { armingEffects, INITIAL_TOOLS, toolReducer, type ToolAction, type ToolState, type TransformMode } from './toolState';

export type ToolScene = Pick<SceneManager, 'setPoiToolMode' | 'setMeasurementActive' | 'setModelToolMode' | 'setModelTransformMode'>;

interface ToolInputs {
  scene: ToolScene | null;
  openUnlessFixed(panel: Panel): void;
  toggleFamily(key: FamilyKey, shown: boolean): void;
  /** The selected model instance and its terrain, from the models' member. */
  selectedInstance: { id: string; layerId: string | null } | null;
}

export interface ToolActions {
  armPoi(toggle: boolean): void;
  armMeasure(toggle: boolean): void;
  pickMeasure(tool: MeasurementType | null): void;
  armModel(asset: { id: string; name: string }): void;
  chooseHandles(mode: TransformMode | null): void;
  setPointTool(mode: 'select' | 'add'): void;
  setModelTool(mode: 'select' | 'place'): void;
  cancelAll(): void;
}

/** The armed tool, its scene modes and the panel and family an arming brings. */
export function useToolState({ scene, openUnlessFixed, toggleFamily, selectedInstance }: ToolInputs) {
  const [tools, setTools] = useState<ToolState>(INITIAL_TOOLS);
  const current = useRef(tools);
  const live = useRef({ openUnlessFixed, toggleFamily });
  live.current = { openUnlessFixed, toggleFamily };

  const act = useCallback((action: ToolAction) => {
    const before = current.current;
    const after = toolReducer(before, action);
    if (after === before) return;
    current.current = after;
    setTools(after);
    const { panel, family } = armingEffects(before, after);
    if (panel) live.current.openUnlessFixed(panel);
    if (family) live.current.toggleFamily(family, true);
  }, []);

  useEffect(() => scene?.setPoiToolMode(tools.pointTool), [scene, tools.pointTool]);
  useEffect(() => scene?.setMeasurementActive(tools.measureTool !== null), [scene, tools.measureTool]);
  useEffect(() => scene?.setModelToolMode(tools.modelTool), [scene, tools.modelTool]);
  const instanceId = selectedInstance?.id ?? null;
  const instanceLayer = selectedInstance?.layerId ?? null;
  useEffect(() => {
    // Nothing to hand the scene before a model can be selected.
    if (tools.handles === null && instanceId === null) return;
    scene?.setModelTransformMode(tools.handles, instanceId, instanceLayer);
  }, [scene, tools.handles, instanceId, instanceLayer]);

  const actions = useMemo<ToolActions>(
    () => ({
      armPoi: (toggle) => act({ type: 'armPoi', toggle }),
      armMeasure: (toggle) => act({ type: 'armMeasure', toggle }),
      pickMeasure: (tool) => act({ type: 'pickMeasure', tool }),
      armModel: (asset) => act({ type: 'armModel', asset }),
      chooseHandles: (mode) => act({ type: 'handles', mode }),
      setPointTool: (mode) => act({ type: 'pointTool', mode }),
      setModelTool: (mode) => act({ type: 'modelTool', mode }),
      cancelAll: () => act({ type: 'cancelAll' }),
    }),
    [act],
  );
  return { tools, current, actions };
}
