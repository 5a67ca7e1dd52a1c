export type { DecodedImagery, ImageryBounds, ImageryKind, ImageryLayer, ImageryTextureInput, PreviewPixels } from './types';
export { guessImageryKind, imageryKindLabels } from './imageryKind';
export { ImageryReadError, readGeoTiffImagery, MAX_IMAGERY_SIDE, MAX_UTM_SIDE_M } from './readGeoTiffImagery';
export { encodeImageryPreview, decodeImageryPreview } from './imageryPreview';
export { createImageryCodec, type ImageryCodec } from './imageryCodec';
export {
  storeImagerySource,
  storeImageryPreview,
  readImagerySource,
  readImageryPreview,
  deleteImageryFiles,
  STORED_PATH_OUTSIDE,
} from './imageryFiles';
export {
  listImageryLayers,
  createImageryLayer,
  setImageryLayerVisibility,
  saveImageryOpacity,
  renameImageryLayer,
  deleteImageryLayer,
  type NewImageryLayer,
} from './imageryService';
export { ImageryImportDialog, type ImageryImportDialogProps, type ReadImagery } from './ImageryImportDialog';
export { ImageryPropertiesPanel, type ImageryPropertiesPanelProps } from './ImageryPropertiesPanel';
