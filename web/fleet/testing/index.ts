// The fleet's test helpers for other folders' tests.
export { FakeUdpLink } from '../udp/testing/fakeUdpLink';
