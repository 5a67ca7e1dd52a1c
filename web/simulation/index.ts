// The piloting simulation: plain, deterministic data and physics (no React, three.js or timers).
export {
  vehicleClassPresets,
  vehicleClassOf,
  isVehicleClassKey,
  type VehicleClassKey,
  type VehicleClassParameters,
  type VehicleClassPreset,
} from './vehicleClasses';
export {
  defaultSimulationSettings,
  normalizeSimulationSettings,
  type SimulationSettings,
  type EnginSettings,
  type EnvironnementSettings,
  type CourantsSettings,
  type CurrentLayer,
  type TideSettings,
  type OmbilicalSettings,
  type ReleveSettings,
  type LampBeam,
  type SurveyMode,
} from './simulationSettings';
export { defaultDivePlan, mergeDivePlan, planPlaceKey, planPlaceVehicleId, type DivePlan, type PlanPlace } from './divePlan';
export {
  SIMULATION_KEY_PREFIX,
  LEGACY_ENVIRONMENT_KEY_PREFIX,
  DIVE_PLAN_KEY_PREFIX,
  loadSimulationSettings,
  saveSimulationSettings,
  loadDivePlan,
  saveDivePlan,
  type SimulationStorage,
} from './simulationStorage';
export { currentAtDepth, type CurrentVector } from './currentAtDepth';
export { lawnmowerLines, MAX_LAWNMOWER_LINES, type CockpitWaypoint, type LawnmowerGrid } from './lawnmowerLines';
export {
  idleCommands,
  type CockpitCommand,
  type CockpitDestination,
  type CockpitPose,
  type CockpitReading,
  type CockpitSettings,
  type Sondeur,
  type TetherAnchor,
} from './cockpitTypes';
export { cockpitSettingsFrom } from './cockpitSettings';
export { CockpitSimulator, KNOTS_PER_MS } from './cockpitSimulator';
