export { clusterScreenPoints, type ScreenCluster, type ScreenPoints } from './clusterScreenPoints';
export { depthBucketOrder } from './depthBucketOrder';
export { ReclusterCadence } from './reclusterCadence';
export * as clusterDisc from './clusterDisc';
export * as markerPick from './markerPick';
export { MarkerHighlights } from './markerHighlights';
export { MarkerRecords, packColour } from './markerRecords';
export type { PoiEntry, PoiFrameOf, PoiInput } from './poiInput';
export { headLiftPx, markerHeightPx, projectHeads, MARKER_SCALE, type HeadProjection } from './screenProjection';
