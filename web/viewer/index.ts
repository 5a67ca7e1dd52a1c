// The project window and the small rules it is made of.
export { ProjectViewer, type ProjectViewerProps } from './ProjectViewer';
export { isValidFix, projectCentreOrigin, projectCentreProjector, type Fix } from './projectCentre';
export { DEFAULT_LIGHTING, parseLighting, applyLighting, type LightingSettings } from './lighting';
export type { TerrainLayer, FailedTerrain } from './terrainLayer';
export { measurementPrompt, toolHintText, type ArmedTool } from './readout/toolHintText';
export {
  firstValidFix,
  firstValidTracePoint,
  fixAgeMs,
  lastTracePoint,
  markingVehicle,
  matchDemoVehicles,
  type TracePoint,
  type VehicleTrace,
  type MarkingEntry,
} from './readout/vehiclePositions';
export type { ViewerSelection, SelectionType, Panel, FixedPanel } from './selection/selectionTypes';
export { panelHelpPlace, PANEL_HELP_PLACES } from './selection/panelRules';
