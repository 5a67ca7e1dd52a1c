// Parsed 3D models shared by everything the scene draws from model files, and the placed ones.
export { ModelAssetCache, type ModelFormat, type CachedBounds } from './ModelAssetCache';
export { ModelInstancesLayer, SELECTION_COLOUR } from './ModelInstancesLayer';
