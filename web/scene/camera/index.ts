export { CameraMoves, type CameraMovesHost, type FitTerrain } from './CameraMoves';
