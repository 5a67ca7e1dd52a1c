import { startsTypeAhead } from './typeAhead';

export type KeyRowKind = 'item' | 'folder' | 'sub' | 'family';

/** What the focused row is, as the keys see it. */
export interface KeyRow {
  kind: KeyRowKind;
  open?: boolean;
  /** A folder at the top level (not a subfolder). */
  topFolder?: boolean;
  /** The selected model's row, whose Space the viewer keeps. */
  selectedModel?: boolean;
  renamable?: boolean;
  deletable?: boolean;
  hasEye?: boolean;
}

/** Which handlers exist; a missing one leaves its key to the viewer. */
export interface KeyAbilities {
  choice?: boolean;
  rename?: boolean;
  delete?: boolean;
  folderDelete?: boolean;
  folderPlace?: boolean;
  folderNest?: boolean;
  ungroup?: boolean;
  moveChooser?: boolean;
  newFolder?: boolean;
  undo?: boolean;
  redo?: boolean;
  goTo?: boolean;
  frame?: boolean;
  menu?: boolean;
}

export interface KeyState {
  choiceSize: number;
  searching: boolean;
}

export interface KeyPress {
  key: string;
  ctrl: boolean;
  shift: boolean;
  alt: boolean;
}

export type KeyCommand =
  | { c: 'step'; by: 1 | -1; how: 'select' | 'extend' | 'focus' }
  | { c: 'edge'; to: 'first' | 'last'; extend: boolean }
  | { c: 'folderStep'; by: 1 | -1 }
  | { c: 'open' }
  | { c: 'intoFirst' }
  | { c: 'close' }
  | { c: 'toParent' }
  | { c: 'nest' }
  | { c: 'unnest' }
  | { c: 'toggleOpen' }
  | { c: 'goTo' }
  | { c: 'eye' }
  | { c: 'toggleChoice' }
  | { c: 'rename' }
  | { c: 'delete' }
  | { c: 'menu' }
  | { c: 'clearChoice' }
  | { c: 'clearSearch' }
  | { c: 'frame' }
  | { c: 'chooser' }
  | { c: 'ungroup' }
  | { c: 'newFolder' }
  | { c: 'undo' }
  | { c: 'redo' }
  | { c: 'selectAll' }
  | { c: 'typeAhead'; letter: string };

/** The command a key makes on the focused row, or null when the list leaves the key alone. */
export function keyCommand(press: KeyPress, row: KeyRow, can: KeyAbilities, state: KeyState): KeyCommand | null {
  const { key, ctrl, shift, alt } = press;
  const header = row.kind !== 'item';
  const folder = row.kind === 'folder';
  const lower = key.length === 1 ? key.toLowerCase() : key;
  if (ctrl && !alt) {
    if (shift && lower === 'm') return (row.kind === 'item' || folder) && can.moveChooser ? { c: 'chooser' } : null;
    if (shift && lower === 'g') return folder && can.ungroup ? { c: 'ungroup' } : null;
    if (shift && lower === 'n') return can.newFolder ? { c: 'newFolder' } : null;
    if (lower === 'z') return shift ? (can.redo ? { c: 'redo' } : null) : can.undo ? { c: 'undo' } : null;
    if (lower === 'y' && !shift) return can.redo ? { c: 'redo' } : null;
    if (lower === 'a' && !shift) return can.choice ? { c: 'selectAll' } : null;
    if (key === ' ' && !shift) return row.kind === 'item' && can.choice ? { c: 'toggleChoice' } : null;
    if ((key === 'ArrowDown' || key === 'ArrowUp') && !shift) return { c: 'step', by: key === 'ArrowDown' ? 1 : -1, how: 'focus' };
    return null;
  }
  if (alt && !ctrl && !shift) {
    if (!folder) return null;
    if (key === 'ArrowUp' || key === 'ArrowDown') return can.folderPlace ? { c: 'folderStep', by: key === 'ArrowDown' ? 1 : -1 } : null;
    if (key === 'ArrowRight') return row.topFolder && can.folderNest ? { c: 'nest' } : null;
    if (key === 'ArrowLeft') return !row.topFolder && can.folderPlace ? { c: 'unnest' } : null;
    return null;
  }
  if (alt || ctrl) return null;
  switch (key) {
    case 'ArrowDown':
    case 'ArrowUp':
      return { c: 'step', by: key === 'ArrowDown' ? 1 : -1, how: shift ? (can.choice ? 'extend' : 'select') : 'select' };
    case 'Home':
    case 'End':
      return { c: 'edge', to: key === 'Home' ? 'first' : 'last', extend: shift && can.choice === true };
    case 'F10':
      return shift && can.menu ? { c: 'menu' } : null;
    case 'ContextMenu':
      return can.menu ? { c: 'menu' } : null;
  }
  if (shift) return null;
  switch (key) {
    case 'ArrowRight':
      return header ? (row.open ? { c: 'intoFirst' } : { c: 'open' }) : null;
    case 'ArrowLeft':
      return header && row.open ? { c: 'close' } : { c: 'toParent' };
    case 'Enter':
      return header ? { c: 'toggleOpen' } : can.goTo ? { c: 'goTo' } : null;
    case ' ':
      if (row.selectedModel) return null;
      return row.hasEye ? { c: 'eye' } : null;
    case 'F2':
      if (folder) return can.rename ? { c: 'rename' } : null;
      return row.kind === 'item' && row.renamable && can.rename ? { c: 'rename' } : null;
    case 'Delete':
    case 'Backspace':
      if (folder) return can.folderDelete ? { c: 'delete' } : null;
      return row.kind === 'item' && can.delete && (row.deletable || state.choiceSize >= 2) ? { c: 'delete' } : null;
    case 'Escape':
      if (state.choiceSize >= 2) return { c: 'clearChoice' };
      return state.searching ? { c: 'clearSearch' } : null;
  }
  if (lower === 'f') {
    if (row.kind === 'family') return null;
    if (row.kind === 'item') return can.goTo ? { c: 'goTo' } : null;
    return can.frame ? { c: 'frame' } : null;
  }
  if (startsTypeAhead(key)) return { c: 'typeAhead', letter: key };
  return null;
}
