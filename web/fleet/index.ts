// Vehicles and telemetry: NMEA parsing, the vehicle state, the vehicles' types and the runtime.
// The stores, which reach the database, are ./stores.ts.
export type { VehicleState } from './vehicleState';
export { nmeaChecksum, withNmeaChecksum } from './nmea/checksum';
export { NmeaParserRegistry } from './nmea/registry';
export type { NmeaParser, ParsedFields, ParseKind, ParseResult } from './nmea/parsedFields';
export { createTelemetryRegistry } from './nmea/telemetryParsers';
export { buildVehicleState, emptyAccumulator, mergeTelemetryFields, type TelemetryAccumulator } from './nmea/accumulator';
export { normalizeDegrees } from './nmea/fields';
export {
  STALE_AFTER_MS,
  NO_FIX_AFTER_MS,
  NO_DEPTH_TEXT,
  positionAgeMs,
  isPositionStale,
  isNoFix,
  formatAge,
  noFixText,
  fixLineText,
  fixSourceLabel,
} from './fixAge';
export {
  VEHICLE_COLORS,
  VEHICLE_TYPE_LABELS,
  DEFAULT_VEHICLE_ID,
  BOOTSTRAP_VEHICLE_NAME,
  type Vehicle,
  type VehicleType,
  type TelemetryWiring,
  type UdpTransport,
  type CameraConfig,
  type CameraPortType,
  type MountTransform,
} from './vehicles/vehicleTypes';
export { StoredJsonError } from './vehicles/storedJson';
export type { SimulatorConfig, RouteSettings, RouteShape, DepthMode } from './simulator/simulatorConfig';
export {
  startUdpListening,
  stopUdpListening,
  sendUdp,
  onUdpMessage,
  onUdpStatus,
  hostUdpLink,
  type UdpLink,
  type UdpMessage,
  type UdpStatus,
} from './udp/udpCommands';
export {
  TelemetrySource,
  isLinkOn,
  RATE_WINDOW_MS,
  MONITOR_LOG_LENGTH,
  type SourceStatus,
  type LinkState,
  type MonitorEntry,
  type TelemetryStats,
  type DemoProvider,
  type TelemetrySourceOptions,
} from './telemetry/telemetrySource';
export { lerpHeading, type Sample } from './telemetry/renderState';
export {
  linkSummary,
  linkStatusText,
  linkStatusCompact,
  figureRuns,
  SILENCE_HINT_AFTER_MS,
  type LinkSummary,
  type LinkStatusLine,
  type LinkEtat,
  type TextRun,
} from './telemetry/linkStatus';
export { readLinksOn, saveLinksOn, linksOnIds, LINKS_ON_KEY_PREFIX, type FleetLinks } from './telemetry/linksOn';
export { RestartNotice, RESTART_POLL_MS, type RestartNoticeView, type RestartNoticeOptions } from './telemetry/restartNotice';
export { VehicleManager, type VehicleRuntime, type VehicleManagerOptions } from './telemetry/vehicleManager';
export { fleetEntries, type FleetEntry } from './vehicles/fleetEntry';
export { buildRoute, routeLength, pointAlongRoute, simulatorDepth, type Route, type RoutePoint, type SampleHeight } from './simulator/route';
export { tickIntervalMs } from './simulator/tickInterval';
export { pvlmSentence, type PvlmFix } from './simulator/pvlmOut';
export {
  TelemetrySimulator,
  NO_TERRAIN_TEXT,
  KNOTS_PER_METRE_PER_SECOND,
  type SimulatorTick,
  type SendText,
} from './simulator/telemetrySimulator';
export { broadcastSentences, degreesMinutesText, utcTimeText } from './broadcast/broadcastSentences';
export {
  NmeaBroadcaster,
  NO_STATE_TEXT,
  DEFAULT_BROADCASTER_CONFIG,
  type BroadcasterConfig,
} from './broadcast/nmeaBroadcaster';
export { RovPanel } from './panels/RovPanel';
export { LinksPanel, type LinksPanelProps } from './panels/LinksPanel';
export { LinksRestartNotice, type LinksRestartNoticeProps } from './panels/LinksRestartNotice';
export { linksFleet } from './panels/linksFleet';
export type { RovPanelProps, RovSections, RovDisplay, Section, SectionContext } from './panels/rovPanelProps';
export { BroadcastPanel, type BroadcastPanelProps } from './panels/BroadcastPanel';
export { broadcasterStatusText, lastSentTexts, type LastSentTexts } from './panels/broadcastTexts';
export { CameraConfigPanel, type CameraConfigPanelProps } from './panels/CameraConfigPanel';
export { fieldOfViewInAir, flatPortLimitDeg, forwardOfZ } from './panels/cameraOptics';
export { VehicleEditor, type VehicleEditorProps } from './panels/VehicleEditor';
export type { VehicleEditCalls, VehicleModelChoice } from './panels/vehicleEditTypes';
export { NmeaMonitor, type NmeaMonitorProps } from './panels/NmeaMonitor';
export { MONITOR_OUTCOME, clockText } from './panels/monitorTexts';
export {
  pairKey,
  closestApproach,
  RelativeNavigationEngine,
  RELNAV_PERIOD_MS,
  relnavAlert,
  relnavAlerts,
  createRelnavStore,
  distanceText,
  useRelnavPositions,
  useRelnavAlerts,
  useHasRelnavAlert,
  useRelativeNavigation,
  fleetRelnavSource,
  cpaText,
  RelnavTable,
  RelnavAlertBanner,
  relnavChipShown,
  type RelnavTableProps,
  type RelnavAlertBannerProps,
  type RelativePosition,
  type RelnavAlert,
  type RelnavSource,
  type RelnavTrend,
  type RangeRateMetric,
  type Cpa,
  type CpaStatus,
  type RelnavStore,
} from './relnav';
export { VehicleLabelsOverlay, type VehicleLabelsOverlayProps } from './labels/VehicleLabelsOverlay';
export type { LabelsScene, LabelStateSource, LabelScreenPosition, GhostScreenPosition } from './labels/labelsScene';
export { MonitoringPanel, HIDE_WATCH_TITLE, type MonitoringPanelProps } from './watch/MonitoringPanel';
export { watchedEntry, type WatchEntry, type WatchTarget, type WatchChoice, type WatchPlace } from './watch/watchFigures';
export type { MarkWhere } from './watch/WatchMenus';
