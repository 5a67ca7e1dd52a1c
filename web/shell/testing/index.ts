// The shell's helpers for other folders' tests: a stand-in host and layout boxes under jsdom.
export { useFakeHost, type Answer, type FakeHost } from '../bridge/testing/fakeHost';
export { giveDisplayedElementsABox } from '../overlay/jsdomLayout';
