// Parsed 3D models shared by everything the scene draws from model files.
export { ModelAssetCache, type ModelFormat, type CachedBounds } from './ModelAssetCache';
