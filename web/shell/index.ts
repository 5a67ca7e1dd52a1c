export {
  currentTheme,
  themeBackgroundColor,
  setTheme,
  cycleTheme,
  subscribeTheme,
  applyThemeAtStart,
  setStageAttribute,
  isThemeName,
  THEME_STORAGE_KEY,
  type ThemeName,
  type StageKey,
  type ThemeListener,
} from './theme/theme';
export { installGuards } from './guards';
export { uiFont, monoFont, loadFonts } from './fonts';
export { canvasInk, canvasHalo, canvasPlate, canvasLine } from './canvasColours';
export { formatImportDate } from './formatImportDate';
export { Icon, type IconProps } from './kit/Icon';
export { ICON_NAMES, type IconName } from './kit/iconDrawings';
export { SidePanel, type SidePanelProps } from './kit/SidePanel';
export { Inspector, type InspectorProps } from './kit/Inspector';
export { InlineTitleEditor, type InlineTitleEditorProps } from './kit/InlineTitleEditor';
export { EmptyState, type EmptyStateProps } from './kit/EmptyState';
export { CollapsibleSection, type CollapsibleSectionProps } from './kit/CollapsibleSection';
export { Logo, type LogoProps } from './kit/Logo';
