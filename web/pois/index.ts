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
  discardStoredAttachment,
  listPoiAttachments,
  listProjectAttachments,
  readAttachmentBytes,
  storeAttachmentBytes,
  storeAttachmentFile,
} from './attachments/attachmentStore';
export { type DropKey, type QuickDropFields, DROP_COLOUR, quickDropFields } from './drop/quickDropFields';
export { type DropTypeKeyTracker, DROP_DIGIT_WINDOW_MS, createDropTypeKeyTracker } from './drop/dropTypeKeyTracker';
export { type DropCaption, dropCaptionLines } from './drop/dropCaptionLines';
// The list model behind the points family of the site list.
export {
  type PoiDive,
  type PoiVehicle,
  type PoiListContext,
  type PoiListContextInput,
  type PoiListRow,
  type PoiRows,
  DIVE_MARGIN_MS,
  buildPoiListContext,
  diveOfPoi,
  poiMs,
  readPoiRows,
  vehicleOfPoi,
} from './list/poiListRow';
export { type PoiDayRange, LONG_SPAN_DAYS, poiDayRange, poiDayTitle } from './list/poiDays';
export {
  type PoiGroupBy,
  type PoiSort,
  POI_GROUP_BYS,
  POI_SORTS,
  SITE_POI_GROUP_BYS,
  groupByButtonText,
  poiCatchAllTitles,
  poiGroupByLabels,
  poiSortLabels,
  pointsPhrase,
} from './list/poiListLabels';
export { type PoiFilter, EMPTY_POI_CHIPS, filterPoiRows, hasPoiChips, poiFilterActive, sortPoiRows } from './list/sortFilter';
export { type PoiGroup, type PoiGroupOptions, groupCountWithChildren, groupCountsShown, groupPoiRows } from './list/groupPoiRows';
export { poiRowSubtitle } from './list/poiRowSubtitle';
export { type PoiListPrefs, DEFAULT_POI_LIST_PREFS, poiListPrefsKey, readPoiListPrefs, writePoiListPrefs } from './list/poiListPrefs';
export { type PoiTreeModel, POI_CHIP_ROW_HEIGHT, POI_TOOLBAR_HEIGHT, poiHelpState, poiToolbarHeight, showPoiToolbar } from './list/poiTreeModel';
export { type PoiChangeGroup, applyPoiChange, poiChangeText, restorePoiFields, reversePoiChanges } from './list/poiChanges';
// The three exports of points.
export { type PoiExportRow, type PoiExportLookups, buildPoiExportRows } from './export/poiExportRows';
export { poisToCsv } from './export/poiCsv';
export { poisToGeoJson } from './export/poiGeoJson';
export { type PoiExportGroup, PLACEMARK_ICON_HOST, poisToKml } from './export/poiKml';
export { type PoiExportFormat, poiExportFileName, poiExportFormats, savePoiExport } from './export/poiExportFile';
export { exportGroupsOf } from './export/exportGroups';
export { type PoiChips, type PoiListApi, type PoiListInputs, POI_FILTER_HANDOFF_MS, usePoiList } from './list/usePoiList';
// The point panel of the inspector and the attachment views.
export { type PoiPanelProps, APPEARANCE_SWATCHES, PoiPanel } from './panel/PoiPanel';
export { type PoiMenuOption, type PoiMenuPickerProps, PoiMenuPicker } from './panel/PoiMenuPicker';
export { PoiDeferredNumber } from './panel/PoiDeferredNumber';
export { poiProvenanceText } from './panel/poiProvenanceText';
export { type PoiTypesDialogProps, PoiTypesDialog } from './typesDialog/PoiTypesDialog';
export { PoiColourButton } from './typesDialog/PoiColourButton';
// The points' toolbar over the site list and the bar of chosen points under it.
export { type PoiListToolbarProps, type PoiToolbarList, PoiListToolbar } from './bars/PoiListToolbar';
export { PoiFilterPopover } from './bars/PoiFilterPopover';
export { type PoiBulkBarProps, type PoiBulkNotice, PoiBulkBar } from './bars/PoiBulkBar';
export { PoiMovePopover } from './bars/PoiMovePopover';
export { PoiTagPopover } from './bars/PoiTagPopover';
export { PoiAttachmentTile } from './attachments/PoiAttachmentTile';
export { PDF_VIEW_FRAGMENT, PoiAttachmentViewer } from './attachments/PoiAttachmentViewer';
export { downloadAttachment } from './attachments/attachmentDownload';
