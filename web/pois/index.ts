// Points of interest: the point store and its names, the project's point types and review
// statuses, the attachment store and the pure pieces of a quick drop.
export {
  type Poi,
  type PoiChange,
  type PoiOrigin,
  type PoiRow,
  type PoiStatus,
  type VerticalMode,
  DEFAULT_POI_COLOR,
  POI_ORIGINS,
  POI_STATUSES,
  poiFromRow,
  poiToRow,
} from './store/poiRecord';
export {
  type VerticalPlacement,
  poiDepth,
  poiDisplayColor,
  poiHeightAboveSeabed,
  poiTime,
  setPoiAbsoluteDepth,
  setPoiOffset,
  setPoiOnTerrain,
} from './store/poiPlacement';
export { isAutoPoiName, nextPoiName, typeRenames } from './store/poiNames';
export { addPoiTag, allTagsOf } from './store/poiTags';
export { getPoiTargetFolder, setPoiTargetFolder } from './store/targetFolder';
export {
  type NewPoiFields,
  createPoi,
  deletePoi,
  deletePois,
  importPoi,
  listPois,
  renamePois,
  savePoi,
  updatePois,
} from './store/poiStore';
export { type DebouncedWriter, createDebouncedWriter } from './store/debouncedWriter';
export {
  type PoiType,
  type PoiStatusKey,
  type PresetList,
  type PresetType,
  POI_STATUS_ORDER,
  colourName,
  poiColors,
  poiStatusLabels,
  poiTypeFromRow,
  presetPoiTypeLists,
} from './types/poiType';
export { poiTypeKeys, sortPoiTypes, typeForKey } from './types/typeOrder';
export { firstFreePoiColour, missingPresetTypes, typeCodeInput } from './types/dialogRules';
export {
  addPresetPoiTypes,
  createPoiType,
  importPoiType,
  listPoiTypes,
  removePoiType,
  reorderPoiTypes,
  restorePoiType,
  updatePoiType,
} from './types/typeService';
export { type TypeChange, digitOfKeyEvent, typeChangeForDigit, typeChangeText } from './types/typeKeys';
export {
  type AttachmentType,
  type PoiAttachment,
  ATTACHMENT_MIME_TYPES,
  attachmentTypeOfMime,
} from './attachments/poiAttachment';
export {
  type StoredAttachment,
  ATTACHMENT_OUTSIDE_ITS_FOLDER,
  countPoiAttachments,
  createPoiAttachment,
  deletePoiAttachment,
  listPoiAttachments,
  listProjectAttachments,
  readAttachmentBytes,
  storeAttachmentBytes,
  storeAttachmentFile,
} from './attachments/attachmentStore';
export { type DropKey, type QuickDropFields, DROP_COLOUR, quickDropFields } from './drop/quickDropFields';
export { type DropTypeKeyTracker, DROP_DIGIT_WINDOW_MS, createDropTypeKeyTracker } from './drop/dropTypeKeyTracker';
export { type DropCaption, dropCaptionLines } from './drop/dropCaptionLines';
