export { loadModel, PLY_POINT_SIZE, type LoadedModel, type ModelFormat } from './loadModel';
export { deleteModelFiles, MODEL_PATH_OUTSIDE, modelExtensions, modelFormatFromName, readModelFile, storeModelFile, type ModelFile } from './modelFiles';
export {
  createModelAsset,
  createModelInstance,
  deleteModelInstance,
  duplicateModelInstance,
  insertModelInstance,
  listModelAssets,
  listModelInstances,
  saveModelInstance,
  type NewModelAsset,
  type NewModelInstance,
} from './modelService';
export { placementAfterMove, PLACEMENT_TOLERANCE_M, type PlacementFields } from './placementAfterMove';
export { seabedAt, seabedOfInstance, type SeabedTerrain } from './seabed';
export type { ModelAsset, ModelBounds, ModelInstance } from './types';
export { listSampleModels, readSampleModel, sampleDisplayName, SAMPLE_FOLDER, type SampleModel } from './sampleLibrary';
export { ModelImportWizard, type ModelImportWizardProps } from './ModelImportWizard';
export { dimensionsText, importWarnings, megabytes, modelExtents } from './importWarnings';
export { ModelsPanel, VERTICAL_MODE_LABELS, type ModelHandleMode, type ModelOrientation, type ModelsPanelProps } from './ModelsPanel';
export { MODEL_UNITS, SCALE_PRESETS, presetOfScale, unitOfScale } from './modelUnits';
