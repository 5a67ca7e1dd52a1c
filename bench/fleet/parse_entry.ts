// The parsing chain alone: the feature's index also reaches the stores and the page's theme,
// which need a document.
export { createTelemetryRegistry } from '../../web/fleet/nmea/telemetryParsers';
export { buildVehicleState, emptyAccumulator, mergeTelemetryFields } from '../../web/fleet/nmea/accumulator';
