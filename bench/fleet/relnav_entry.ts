// The relative navigation's engine and store with the telemetry sources they read, without the
// feature's index (which reaches the stores and the page's theme).
export { RelativeNavigationEngine } from '../../web/fleet/relnav/engine';
export { createRelnavStore } from '../../web/fleet/relnav/store';
export { fleetRelnavSource } from '../../web/fleet/relnav/fleetRelnavSource';
export { TelemetrySource } from '../../web/fleet/telemetry/telemetrySource';
export { FakeUdpLink } from '../../web/fleet/udp/testing/fakeUdpLink';
export { pvlmSentence } from '../../web/fleet/simulator/pvlmOut';
export { createEnuProjector } from '../../web/geo';
