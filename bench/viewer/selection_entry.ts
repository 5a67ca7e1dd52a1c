// What the selection figures mount beside the viewer: the glue, a bare scene and the style panel alone.
export { watchOcclusion } from '../../web/viewer/occlusion/watchOcclusion';
export { SceneManager } from '../../web/scene/index';
export { TerrainStylePanel, defaultTerrainStyle } from '../../web/terrain/index';
export { createElement } from 'react';
export { flushSync } from 'react-dom';
export { createRoot } from 'react-dom/client';
