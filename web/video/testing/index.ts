export { fakeVideoBridge, fakeBridgeModule, type BusEntry, type FakeVideoBridge } from './fakeVideoBridge';
