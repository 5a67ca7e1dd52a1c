// Project data: the shared database connection, the repositories, the project
// storage layout and the project service.
export { getDatabase, PROJECT_DATABASE } from './db/connection';
export type { SqlDatabase } from './db/sqlDatabase';
export type { DatasetFormat, DatasetRow, ProjectRow } from './repositories/rows';
export type { Row } from './repositories/sqlHelpers';
export * from './repositories/projects';
export * from './repositories/datasets';
export * from './repositories/vehicles';
export * from './repositories/models';
export * from './repositories/traces';
export * from './repositories/coverage';
export * from './repositories/ctdCasts';
export * from './repositories/pois';
export * from './repositories/measurements';
export * from './repositories/measurementRows';
export * from './repositories/cameraPaths';
export * from './repositories/siteFolders';
export * from './repositories/poiTypes';
export * from './repositories/layers';
export * from './storage/projectPaths';
export * from './service/projectService';
export { makeDir, fileExists, fileSize, readText, readBytes, writeText, writeBytes, removeTreeIfPresent } from './service/projectFiles';
export { descriptionForCopy, isMonitoringDemo, MONITORING_DEMO_DESCRIPTION, MONITORING_DEMO_NAME } from './service/monitoringDemo';
export type { FrameOrigin, ImportFacts } from './service/terrainImport';
export {
  createProjectTerrains,
  repositoryReframeStorage,
  type EnuProjector,
  type ReframeStorage,
  type StoredMeasurement,
  type TerrainEngine,
  type TerrainRowAnswer,
} from './service/projectTerrains';
export { default as projectTerrains, loadProjectTerrains, reframeMeasurementsToProject } from './service/projectTerrainService';
