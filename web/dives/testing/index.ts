// Test helpers other folders' tests may use.
export { samples, makeTrace } from './traceFixtures';
export { fakeRuntime, fakeEntry, fakeVideo, RTSP, type FakeRuntime } from './panelFakes';
