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
export { installDragRegions } from './titleBar/dragRegions';
export { RootPlaceholder } from './RootPlaceholder';
export { uiFont, monoFont, loadFonts } from './fonts';
export { canvasInk, canvasHalo, canvasPlate, canvasLine } from './canvasColours';
export { captionLayout, drawCaptionLines, type CaptionLayout } from './captionLines';
export { formatImportDate } from './formatImportDate';
export { safeFileName } from './text/safeFileName';
export { compareNatural } from './text/compareNatural';
export { normalizeText } from './text/normalizeText';
export { Icon, type IconProps } from './kit/Icon';
export { ICON_NAMES, type IconName } from './kit/iconDrawings';
export { SidePanel, type SidePanelProps } from './kit/SidePanel';
export { Inspector, type InspectorProps } from './kit/Inspector';
export { InlineTitleEditor, type InlineTitleEditorProps } from './kit/InlineTitleEditor';
export { EmptyState, type EmptyStateProps } from './kit/EmptyState';
export { ToolPanel, type ToolPanelProps } from './kit/ToolPanel';
export { CollapsibleSection, type CollapsibleSectionProps } from './kit/CollapsibleSection';
export { Logo, type LogoProps } from './kit/Logo';
export {
  leaveGuardReason,
  emptyLeaveGuardState,
  vehicleNames,
  type LeaveGuard,
  type LeaveGuardState,
  type LeaveReason,
  type LeaveReasonKind,
} from './leaveGuard/leaveGuardReason';
export {
  OVERLAY_LAYER_SELECTOR,
  DRAG_REGION_ATTRIBUTE,
  isTopmostLayer,
  modalIsOpen,
  focusableWithin,
  titleBarHeight,
} from './overlay/overlayLayers';
export { placeMenu, placePopover, POPOVER_WIDTH, type MenuPlacement, type PopoverPlacement } from './overlay/overlayPlacement';
export { ModalDialog, EDITING_FIELD_ATTRIBUTE, type ModalDialogProps, type DialogSize } from './overlay/ModalDialog';
export { ConfirmDialog, type ConfirmDialogProps } from './overlay/ConfirmDialog';
export { WizardFrame, type WizardFrameProps } from './overlay/WizardFrame';
export { WizardButton, type WizardButtonProps } from './overlay/WizardButton';
export { AnchoredMenu, type AnchoredMenuProps, type MenuAnchor } from './overlay/AnchoredMenu';
export {
  MenuItem,
  MenuTitle,
  MenuSeparator,
  SubMenu,
  MenuButton,
  type MenuItemProps,
  type MenuButtonProps,
} from './overlay/MenuRows';
export { Popover, type PopoverProps, type PopoverFocus } from './overlay/Popover';
export { parseLocaleNumber, formatFieldNumber, rangePercent } from './controls/numberText';
export { NumberField, type NumberFieldProps } from './controls/NumberField';
export { useListKeyboard, listKeyAction, TYPE_AHEAD_MS, type ListKeyboardOptions } from './controls/listKeyboard';
export { FileDropZone, fileExtension, refusalText, REFUSAL_MS, type FileDropZoneProps } from './controls/FileDropZone';
export { FilePicker, type FilePickerProps } from './controls/FilePicker';
export { CommandPalette, type CommandPaletteProps } from './palette/CommandPalette';
export { filterPaletteCommands, groupBySection, type PaletteCommand, type PaletteSection } from './palette/paletteFilter';
export { ShortcutsDialog } from './palette/ShortcutsDialog';
export { SHORTCUT_SHEET, type ShortcutGroup, type ShortcutLine } from './palette/shortcutSheet';
export { ToggleRow, Toggle, type ToggleRowProps } from './controls/ToggleRow';
export { SliderRow, type SliderRowProps } from './controls/SliderRow';
export { ChoiceRow, type ChoiceRowProps } from './controls/ChoiceRow';
export { handleRadioGroupKeyDown, radioTabStop } from './controls/radioGroupKeys';
export { ChoiceGroup, type ChoiceGroupProps, type ChoiceGroupChoice } from './controls/ChoiceGroup';
export { RangePairRow, type RangePairRowProps } from './controls/RangePairRow';
export { rangePairPositions, type RangePairPositions } from './controls/rangePair';
export { SettingNote } from './controls/SettingNote';
export { Dropdown, type DropdownProps } from './controls/Dropdown';
export { type DropdownOption } from './controls/DropdownList';
export { placeDropdown, type DropdownPlacement } from './controls/dropdownPlacement';
export { FileRow, type FileRowProps } from './wizardRows/FileRow';
export { FactList, type Fact } from './wizardRows/FactList';
export { WarningNote } from './wizardRows/WarningNote';
export { ErrorNote } from './wizardRows/ErrorNote';
export { ProcessingNote } from './wizardRows/ProcessingNote';
export { formatElapsed, recordingBadgeText } from './titleBar/recordingBadge';
export { STAGES, STAGE_LABELS, SIMULATION_ENTRY, isWorkStage, type WorkStage, type StageEntry } from './titleBar/stages';
export {
  readLastStage,
  writeLastStage,
  LAST_STAGE_KEY_PREFIX,
  type StorageReader,
  type StorageWriter,
} from './titleBar/lastStage';
export { TitleBar, NEXT_THEME_NAME, DRAG_THRESHOLD_PX, type TitleBarProps } from './titleBar/TitleBar';
export { StageBar, type StageBarProps } from './titleBar/StageBar';
export { ElapsedTime, ELAPSED_TICK_MS } from './titleBar/ElapsedTime';
export { getVersion } from './bridge/appVersion';
export { invoke } from './bridge/invoke';
export { fromByteArray } from './bridge/bytes';
export { BaseDirectory } from './bridge/path';
export { readFile } from './bridge/fs';
export { useLeaveGuard, flushPendingWrites, LEAVE_POLL_MS, FLUSH_CAP_MS, type GuardedLeave } from './leaveGuard/useLeaveGuard';
export { leaveForNextScreen, nextScreenStarted } from './screenHandover';
