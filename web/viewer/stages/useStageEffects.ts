import { useEffect } from 'react';
import { setStageAttribute, writeLastStage, type WorkStage } from '../../shell';
import { stageAttributeFor } from './stageAttribute';

/** Every stage the project is on is stored as its last; the document takes its colours until the viewer goes. */
export function useStageEffects(projectId: string, stage: WorkStage, simulationOpen: boolean, cockpit: boolean): void {
  useEffect(() => writeLastStage(projectId, stage), [projectId, stage]);
  useEffect(() => setStageAttribute(stageAttributeFor(stage, simulationOpen, cockpit)), [stage, simulationOpen, cockpit]);
  useEffect(() => () => setStageAttribute(null), []);
}
