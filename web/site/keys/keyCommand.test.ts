import { describe, expect, it } from 'vitest';
import { keyCommand, type KeyAbilities, type KeyPress, type KeyRow } from './keyCommand';

const ALL: KeyAbilities = {
  choice: true, rename: true, delete: true, folderDelete: true, folderPlace: true, folderNest: true,
  ungroup: true, moveChooser: true, newFolder: true, undo: true, redo: true, goTo: true, frame: true, menu: true,
};
const item: KeyRow = { kind: 'item', renamable: true, deletable: true, hasEye: true };
const folderOpen: KeyRow = { kind: 'folder', open: true, topFolder: true, hasEye: true };
const subClosed: KeyRow = { kind: 'folder', open: false, topFolder: false, hasEye: true };
const family: KeyRow = { kind: 'family', open: true, hasEye: true };
const kindSub: KeyRow = { kind: 'sub', open: false, hasEye: true };

const press = (spec: string): KeyPress => {
  const parts = spec.split('+');
  const key = parts.pop()!;
  return { key: key === 'Space' ? ' ' : key, ctrl: parts.includes('Ctrl'), shift: parts.includes('Shift'), alt: parts.includes('Alt') };
};

describe('the list keys', () => {
  // row, key, abilities, choice size, searching → command (null: left to the viewer)
  const cases: [string, KeyRow, string, KeyAbilities, number, boolean, unknown][] = [
    ['down selects', item, 'ArrowDown', ALL, 0, false, { c: 'step', by: 1, how: 'select' }],
    ['shift up extends', item, 'Shift+ArrowUp', ALL, 0, false, { c: 'step', by: -1, how: 'extend' }],
    ['shift up without a choice selects', item, 'Shift+ArrowUp', {}, 0, false, { c: 'step', by: -1, how: 'select' }],
    ['ctrl down moves focus only', item, 'Ctrl+ArrowDown', ALL, 0, false, { c: 'step', by: 1, how: 'focus' }],
    ['shift end extends to the last', family, 'Shift+End', ALL, 0, false, { c: 'edge', to: 'last', extend: true }],
    ['home', folderOpen, 'Home', ALL, 0, false, { c: 'edge', to: 'first', extend: false }],
    ['right on an open header enters it', folderOpen, 'ArrowRight', ALL, 0, false, { c: 'intoFirst' }],
    ['right on a closed header opens it', kindSub, 'ArrowRight', ALL, 0, false, { c: 'open' }],
    ['right on an item', item, 'ArrowRight', ALL, 0, false, null],
    ['left on an open header closes it', family, 'ArrowLeft', ALL, 0, false, { c: 'close' }],
    ['left on a closed header climbs', subClosed, 'ArrowLeft', ALL, 0, false, { c: 'toParent' }],
    ['left on an item climbs', item, 'ArrowLeft', ALL, 0, false, { c: 'toParent' }],
    ['alt up moves a folder', folderOpen, 'Alt+ArrowUp', ALL, 0, false, { c: 'folderStep', by: -1 }],
    ['alt up without a place handler', folderOpen, 'Alt+ArrowUp', { ...ALL, folderPlace: false }, 0, false, null],
    ['alt up on an item', item, 'Alt+ArrowUp', ALL, 0, false, null],
    ['alt right nests a top folder', folderOpen, 'Alt+ArrowRight', ALL, 0, false, { c: 'nest' }],
    ['alt right on a subfolder', subClosed, 'Alt+ArrowRight', ALL, 0, false, null],
    ['alt left lifts a subfolder', subClosed, 'Alt+ArrowLeft', ALL, 0, false, { c: 'unnest' }],
    ['alt left on a top folder', folderOpen, 'Alt+ArrowLeft', ALL, 0, false, null],
    ['enter on a header toggles', kindSub, 'Enter', ALL, 0, false, { c: 'toggleOpen' }],
    ['enter on an item goes to it', item, 'Enter', ALL, 0, false, { c: 'goTo' }],
    ['enter without go to', item, 'Enter', {}, 0, false, null],
    ['space toggles the eye', item, 'Space', ALL, 0, false, { c: 'eye' }],
    ['space on the selected model is the viewer\'s', { ...item, selectedModel: true }, 'Space', ALL, 0, false, null],
    ['space on a row without an eye', { ...item, hasEye: false }, 'Space', ALL, 0, false, null],
    ['ctrl space toggles the choice', item, 'Ctrl+Space', ALL, 0, false, { c: 'toggleChoice' }],
    ['ctrl space without a choice handler', item, 'Ctrl+Space', {}, 0, false, null],
    ['F2 renames an item', item, 'F2', ALL, 0, false, { c: 'rename' }],
    ['F2 on a kind that cannot be renamed', { ...item, renamable: false }, 'F2', ALL, 0, false, null],
    ['F2 renames a folder', folderOpen, 'F2', ALL, 0, false, { c: 'rename' }],
    ['F2 on a family', family, 'F2', ALL, 0, false, null],
    ['F2 without a rename handler', item, 'F2', {}, 0, false, null],
    ['delete an item', item, 'Delete', ALL, 0, false, { c: 'delete' }],
    ['backspace a folder', folderOpen, 'Backspace', ALL, 0, false, { c: 'delete' }],
    ['delete a folder without its handler', folderOpen, 'Delete', { ...ALL, folderDelete: false }, 0, false, null],
    ['delete a dive alone', { ...item, deletable: false }, 'Delete', ALL, 0, false, null],
    ['delete without handlers', item, 'Delete', {}, 0, false, null],
    ['shift F10 opens the menu', item, 'Shift+F10', ALL, 0, false, { c: 'menu' }],
    ['the menu key', family, 'ContextMenu', ALL, 0, false, { c: 'menu' }],
    ['escape clears a choice', item, 'Escape', ALL, 2, true, { c: 'clearChoice' }],
    ['escape clears the search', item, 'Escape', ALL, 1, true, { c: 'clearSearch' }],
    ['escape with nothing to clear', item, 'Escape', ALL, 0, false, null],
    ['F goes to an item', item, 'f', ALL, 0, false, { c: 'goTo' }],
    ['F frames a folder', folderOpen, 'f', ALL, 0, false, { c: 'frame' }],
    ['F on a family', family, 'f', ALL, 0, false, null],
    ['shift F is not framing', item, 'Shift+F', ALL, 0, false, null],
    ['ctrl shift M on a folder', folderOpen, 'Ctrl+Shift+M', ALL, 0, false, { c: 'chooser' }],
    ['ctrl shift M on a family', family, 'Ctrl+Shift+M', ALL, 0, false, null],
    ['ctrl shift G ungroups a folder', folderOpen, 'Ctrl+Shift+G', ALL, 0, false, { c: 'ungroup' }],
    ['ctrl shift G on an item', item, 'Ctrl+Shift+G', ALL, 0, false, null],
    ['ctrl shift N', family, 'Ctrl+Shift+N', ALL, 0, false, { c: 'newFolder' }],
    ['ctrl shift N without a folder handler', family, 'Ctrl+Shift+N', {}, 0, false, null],
    ['ctrl Z', item, 'Ctrl+z', ALL, 0, false, { c: 'undo' }],
    ['ctrl shift Z', item, 'Ctrl+Shift+Z', ALL, 0, false, { c: 'redo' }],
    ['ctrl Y', item, 'Ctrl+y', ALL, 0, false, { c: 'redo' }],
    ['ctrl Z without undo', item, 'Ctrl+z', {}, 0, false, null],
    ['ctrl A', kindSub, 'Ctrl+a', ALL, 0, false, { c: 'selectAll' }],
    ['a letter starts type-ahead', item, 'b', ALL, 0, false, { c: 'typeAhead', letter: 'b' }],
    ['caps lock: case is ignored', item, 'B', ALL, 0, false, { c: 'typeAhead', letter: 'B' }],
    ['s is the viewer\'s', item, 's', ALL, 0, false, null],
    ['k is the viewer\'s', folderOpen, 'k', ALL, 0, false, null],
    ['a digit', item, '4', ALL, 0, false, null],
  ];
  it.each(cases)('%s', (_name, row, key, can, choiceSize, searching, expected) => {
    expect(keyCommand(press(key), row, can, { choiceSize, searching })).toEqual(expected);
  });
});
