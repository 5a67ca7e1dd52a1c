export { VideoWindowApp, NO_VIDEO_SOURCE } from './VideoWindowApp';
