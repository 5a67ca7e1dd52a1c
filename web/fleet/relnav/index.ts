export { pairKey, type RelativePosition, type RelnavAlert, type RelnavSource, type RelnavTrend, type RangeRateMetric, type Cpa, type CpaStatus, type RelnavValidity } from './types';
export { closestApproach } from './cpa';
export { VelocityEstimator } from './velocityEstimator';
export { RangeRateEstimator } from './rangeRateEstimator';
export { RelativeNavigationEngine, RELNAV_PERIOD_MS, type RelnavEngineOptions } from './engine';
export { relnavAlert, relnavAlerts, ALERT_DISTANCE_M, ALERT_CPA_M, ALERT_TCPA_S } from './alerts';
export { createRelnavStore, type RelnavStore, type RelnavStoreOptions } from './store';
export { distanceText } from './digest';
export { useRelnavPositions, useRelnavAlerts, useHasRelnavAlert, useRelativeNavigation } from './hooks';
export { fleetRelnavSource } from './fleetRelnavSource';
export {
  cpaText,
  cpaCellText,
  tableCpaText,
  formatDistance,
  formatTimeToGo,
  formatRangeRate,
  formatVertical,
  tableVerticalText,
  formatBearing,
  formatRelativeBearing,
  trendText,
} from './relnavText';
export { RelnavTable, type RelnavTableProps, type RelnavVehicle } from './RelnavTable';
export { RelnavAlertBanner, relnavChipShown, type RelnavAlertBannerProps } from './RelnavAlertBanner';
