export { CameraPathPreviewRenderer, type CameraPathPreview } from './CameraPathPreviewRenderer';
export { clearKeyframeIconCache, keyframeIcon, NO_ICON_CONTEXT } from './keyframeIcons';
