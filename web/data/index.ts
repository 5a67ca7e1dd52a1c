// Project data: the shared database connection, the repositories, the project
// storage layout and the project service. The terrains of a project are web/terrain's.
export { getDatabase, PROJECT_DATABASE } from './db/connection';
export type { SqlDatabase } from './db/sqlDatabase';
export type { DatasetFormat, DatasetRow, ProjectRow } from './repositories/rows';
export { isTextFormat } from './service/projectService';
export { newId, type Row } from './repositories/sqlHelpers';
export {
  dbSelectProjects,
  dbSelectProject,
  dbInsertProject,
  dbUpdateProjectName,
  dbUpdateProjectDescription,
  dbUpdateProjectThumbnailPath,
  dbSetProjectFrameOriginIfUnset,
  dbUpdateProjectLighting,
  dbClearProjectExtent,
  clearExtentWhenNoTerrain,
  type ExtentCentre,
  type ExtentBox,
  dbGrowProjectExtent,
  dbDeleteProjectRows,
} from './repositories/projects';
export {
  dbSelectDatasets,
  dbInsertDataset,
  dbUpdateDatasetStyle,
  dbUpdateDatasetVisible,
  dbUpdateDatasetName,
  dbCountLayerMeasurements,
  dbDeleteDatasetRows,
} from './repositories/datasets';
export {
  dbSelectVehicles,
  dbSelectVehicle,
  dbCountVehicles,
  dbInsertVehicle,
  dbUpdateVehicle,
  dbDeleteVehicleRows,
  dbSelectCameraSensor,
  dbInsertSensor,
  dbUpdateSensor,
  dbSelectTelemetryWiring,
  dbUpsertTelemetryWiring,
} from './repositories/vehicles';
export {
  dbSelectModelAssets,
  dbSelectModelAsset,
  dbInsertModelAsset,
  dbSelectModelInstances,
  dbSelectModelInstance,
  dbCountModelInstances,
  dbInsertModelInstance,
  dbUpdateModelInstance,
  dbDeleteModelInstance,
} from './repositories/models';
export {
  dbSelectTraces,
  dbSelectTrace,
  dbInsertTrace,
  dbDeleteTrace,
  dbInsertTraceCheckpoint,
  dbSelectTraceCheckpoints,
  dbDeleteCheckpointSession,
} from './repositories/traces';
export {
  dbSelectCoverageFootprints,
  dbSelectCoverageFootprintPage,
  dbSelectNextCoverageSeq,
  dbInsertCoverageFootprints,
  dbDeleteCoverageFootprints,
} from './repositories/coverage';
export {
  dbSelectCtdCasts,
  dbInsertCtdCast,
  dbUpdateCtdCastVisible,
  dbUpdateCtdFileVisible,
  dbDeleteCtdCast,
} from './repositories/ctdCasts';
export {
  dbSelectPois,
  dbSelectPoi,
  dbSelectPoiNames,
  dbInsertPoi,
  dbUpdatePoi,
  type PoiBulkPatch,
  dbUpdatePoisBulk,
  dbSelectPoiTags,
  dbRenamePoisBulk,
  dbDeletePoi,
  dbDeletePoisAttachments,
  dbDeletePoisBulk,
  dbCountPoisAttachments,
  dbSelectProjectPoiAttachments,
  dbSelectPoiAttachments,
  dbInsertPoiAttachment,
  dbDeletePoiAttachment,
} from './repositories/pois';
export {
  dbSelectMeasurements,
  dbInsertMeasurement,
  dbUpdateMeasurementGeometry,
  dbUpdateMeasurementVisible,
  dbDeleteMeasurement,
  dbDeleteProjectMeasurements,
} from './repositories/measurements';
export {
  MEASUREMENT_ROW_TYPES,
  type MeasurementRowType,
  type MeasurementRowRecord,
  readMeasurementRow,
  readMeasurementRows,
} from './repositories/measurementRows';
export { dbSelectCameraPaths, dbInsertCameraPath, dbUpdateCameraPath, dbDeleteCameraPath } from './repositories/cameraPaths';
export {
  FILING_CHUNK,
  UNFILING_CHUNK,
  dbSelectSiteFolders,
  dbSelectSiteFolder,
  dbInsertSiteFolder,
  dbUpdateSiteFolderName,
  dbUpdateSiteFolderParent,
  dbUpdateSiteFolderOrder,
  dbUnfilePoisOfFolders,
  dbDeleteSiteFolders,
  dbSelectSiteFolderItems,
  type SiteFiling,
  dbUpsertSiteFolderItems,
  dbDeleteSiteFolderItems,
  dbDeleteItemsOfFolders,
} from './repositories/siteFolders';
export {
  dbSelectPoiTypes,
  dbSelectPoiType,
  dbInsertPoiType,
  dbUpdatePoiType,
  dbReorderPoiTypes,
  dbUpdatePoiTypeArchived,
  dbDeletePoiType,
  dbCountPoisOfType,
} from './repositories/poiTypes';
export {
  dbSelectImageryLayers,
  dbSelectImageryLayer,
  dbInsertImageryLayer,
  dbUpdateImageryLayer,
  dbDeleteImageryLayer,
  dbSelectVectorLayers,
  dbSelectVectorLayer,
  dbInsertVectorLayer,
  dbUpdateVectorLayer,
  dbDeleteVectorLayer,
} from './repositories/layers';
export {
  checkedSegment,
  datasetFileExtensions,
  type VectorPart,
  projectDir,
  projectThumbnailPath,
  datasetDir,
  datasetSourcePath,
  gebcoContextDir,
  gebcoMetadataPath,
  gebcoElevationPath,
  poiMediaDir,
  poiMediaPath,
  modelAssetDir,
  modelAssetPath,
  ctdSourceDir,
  ctdSourcePath,
  projectExportsDir,
  projectExportPath,
  traceDir,
  traceVideoPath,
  imageryDir,
  imagerySourcePath,
  imageryPreviewPath,
  vectorDir,
  vectorSourcePath,
  bundleStagingDir,
} from './storage/projectPaths';
export {
  createProject,
  setProjectDescription,
  listProjects,
  listDatasets,
  projectFrameOrigin,
  getProjectFrameOrigin,
  renameDataset,
  setDatasetVisible,
  countDatasetMeasurements,
  deleteDataset,
  deleteProject,
  duplicateProject,
  saveProjectThumbnail,
  readProjectThumbnail,
  projectThumbnailUrl,
} from './service/projectService';
export { makeDir, fileExists, fileSize, readText, readBytes, writeText, writeBytes, removeTreeIfPresent, bundleCopyFile } from './service/projectFiles';
export { descriptionForCopy, isMonitoringDemo, MONITORING_DEMO_DESCRIPTION, MONITORING_DEMO_NAME } from './service/monitoringDemo';
