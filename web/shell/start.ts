// The page's first statements without React: the main module runs them, and answers the host,
// before the interface's own bundle has loaded.
export { applyThemeAtStart } from './theme/theme';
export { loadFonts } from './fonts';
export { installGuards } from './guards';
export { installDragRegions } from './titleBar/dragRegions';
