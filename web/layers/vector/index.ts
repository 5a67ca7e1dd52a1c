export type {
  AttributeValue,
  ParsedShapefileSet,
  ShapefileSet,
  ShapefileSources,
  VectorBounds,
  VectorFeature,
  VectorGeometry,
  VectorGeometryType,
  VectorLayer,
  FlatVectorPart,
  VectorPoint,
} from './types';
export { groupShapefileFiles } from './groupShapefileFiles';
export { ShapefileReadError } from './ShapefileReadError';
export { parseShapefileSet } from './parseShapefileSet';
export { flattenVectorFeatures, VECTOR_LIFT_M } from './flattenVectorFeatures';
export { crsLabel, defaultVectorColor, vectorGeometryLabels } from './vectorLabels';
export { shapefileSummary } from './summary';
export { SHAPEFILE_PARTS, storeShapefileSources, deleteShapefileFiles, type StoredShapefileParts } from './vectorFiles';
export {
  listVectorLayers,
  createVectorLayer,
  setVectorLayerVisibility,
  saveVectorOpacity,
  saveVectorColor,
  renameVectorLayer,
  deleteVectorLayer,
  type NewVectorLayer,
} from './vectorService';
export { placeTooltip } from './tooltipPlacement';
export { ShapefileImportDialog, type ShapefileImportDialogProps } from './ShapefileImportDialog';
export { VectorHoverTooltip, type VectorHoverTooltipProps } from './VectorHoverTooltip';
export { VectorPropertiesPanel, type VectorPropertiesPanelProps } from './VectorPropertiesPanel';
