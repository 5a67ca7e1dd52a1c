// The fleet's test helpers for other folders' tests.
export { FakeUdpLink } from '../udp/testing/fakeUdpLink';
export { pairRecord, lostPair } from '../relnav/testing/pairRecord';
export { syntheticFleet, flatProjector, type SyntheticVehicle } from '../relnav/testing/syntheticFleet';
