export { MeasurementRenderer, type MeasurementInput, type MeasurementLayoutView } from './MeasurementRenderer';
export { MeasurementAddQueue } from './addQueue';
export { LabelZones, ZONE_SELECTORS, ZONES_CACHE_MS } from './LabelZones';
export { defaultLabelPainter, type LabelPainter, type Baked, type BakeStyle } from './labelPainter';
export {
  measurementVertices,
  labelAnchor,
  labelOffset,
  chooseLabels,
  type LabelAnchor,
  type LabelCandidate,
} from './labelPlacement';
export type { Rect } from './types';
