export { NoTerrainGrid, INITIAL_GRID_SIDE, DEFAULT_GRID_STEP } from './NoTerrainGridMesh';
export { DropLines, DROP_DASH_PX, DROP_GAP_PX } from './DropLines';
export { hasDropLine, screenPixelsPerMetre, DROP_LINE_BELOW_M, type DropLineCandidate } from './dropLineRule';
