export { NoTerrainGrid, INITIAL_GRID_SIDE, DEFAULT_GRID_STEP } from './NoTerrainGridMesh';
