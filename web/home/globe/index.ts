// The globe behind the home screen and its dock.
export { HomeGlobeView, type HomeGlobeViewProps } from './HomeGlobeView';
export { GlobeDock, type GlobeDockProps } from './GlobeDock';
export { createProjectFromGebco, CREATION_CANCELLED, type GebcoCreation } from './area/createProjectFromGebco';
