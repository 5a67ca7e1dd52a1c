// The home screen's public face. Only the root component imports it, lazily.
export { HomeScreen, type HomeScreenProps } from './HomeScreen';
export type { GlobeBounds, GlobeFootprint, GlobeMarker, GlobePosition, HomeGlobe, Occlusion, ScreenPoint } from './homeGlobe';
export { makeHomeTourAdapter, type HomeTourAdapter } from './homeTourAdapter';
