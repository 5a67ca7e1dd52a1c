import type { StageKey, WorkStage } from '../../shell';

/** The document's stage colours: the simulation's while it is on, else the stage's. */
export function stageAttributeFor(stage: WorkStage, simulationOpen: boolean, cockpit: boolean): StageKey {
  return simulationOpen || cockpit ? 'simulation' : stage;
}
