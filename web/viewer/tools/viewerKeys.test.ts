import { afterEach, describe, expect, it } from 'vitest';
import { keyAction, type KeyContext, type KeyEventLike } from './viewerKeys';

// One table of key, modifiers, target and state against what the viewer does with the key.

const BASE: KeyContext = {
  backdrops: 0, sheetOpen: false, paletteOpen: false, cockpit: false, measuring: false, draftPoints: 0,
  placing: false, modelSelected: false, has: { points: true, waterColumn: true, relnav: true, models: true },
};

function target(html: string | null): EventTarget | null {
  if (html === null) return document.body;
  document.body.innerHTML = html;
  return document.querySelector('[data-t]') ?? document.body.firstElementChild;
}
afterEach(() => {
  document.body.innerHTML = '';
});

const ev = (key: string, over: Partial<KeyEventLike> = {}): KeyEventLike => ({
  key, ctrlKey: false, metaKey: false, altKey: false, shiftKey: false, repeat: false, defaultPrevented: false, target: null, ...over,
});

const FIELD = '<input data-t>';
const SELECT = '<select data-t><option>a</option></select>';
const BUTTON = '<button data-t>x</button>';
const TREE_ITEM = '<ul role="tree"><li role="treeitem" tabindex="0" data-t>Terrain</li></ul>';
const MENU = '<div role="menu"><div tabindex="0" data-t>row</div></div>';
const POPOVER = '<div class="surgissant"><div tabindex="0" data-t>x</div></div>';

type Row = [what: string, key: string, event: Partial<KeyEventLike>, html: string | null, ctx: Partial<KeyContext>, want: string | null];

const ROWS: Row[] = [
  ['M arms measuring', 'm', {}, null, {}, 'armMeasure'],
  ['Shift+M too', 'M', { shiftKey: true }, null, {}, 'armMeasure'],
  ['m in a text field does nothing', 'm', {}, FIELD, {}, null],
  ['m in a select list does nothing', 'm', {}, SELECT, {}, null],
  ['M with Ctrl does nothing', 'm', { ctrlKey: true }, null, {}, null],
  ['a repeated M does nothing', 'm', { repeat: true }, null, {}, null],
  ['M under a dialog does nothing', 'm', {}, null, { backdrops: 1 }, null],
  ['M behind the open palette does nothing', 'm', {}, null, { paletteOpen: true }, null],
  ['M in the cockpit does nothing', 'm', {}, null, { cockpit: true }, null],
  ['P arms point placing', 'p', {}, null, {}, 'armPoi'],
  ['P without the points member is left alone', 'p', {}, null, { has: { ...BASE.has, points: false } }, null],
  ['C without the column member is left alone', 'c', {}, null, { has: { ...BASE.has, waterColumn: false } }, null],
  ['T toggles the relative navigation table', 't', {}, null, {}, 'relnav'],
  ['F frames, even repeated', 'f', { repeat: true }, null, {}, 'frame'],
  ['F in a field does nothing', 'f', {}, FIELD, {}, null],
  ['Ctrl+K in a text field toggles the palette', 'k', { ctrlKey: true }, FIELD, {}, 'palette'],
  ['Cmd+K toggles the palette', 'K', { metaKey: true, shiftKey: true }, null, {}, 'palette'],
  ['Ctrl+K while the palette is open closes it', 'k', { ctrlKey: true }, null, { paletteOpen: true }, 'palette'],
  ['Ctrl+K under a dialog is consumed only', 'k', { ctrlKey: true }, null, { backdrops: 1 }, 'swallow'],
  ['Ctrl+Alt+K is not the palette key', 'k', { ctrlKey: true, altKey: true }, null, {}, null],
  ['? opens the sheet', '?', { shiftKey: true }, null, {}, 'sheet'],
  ['? with the sheet open closes it', '?', { shiftKey: true }, null, { sheetOpen: true, backdrops: 1 }, 'sheet'],
  ['? with a confirmation open does nothing', '?', { shiftKey: true }, null, { backdrops: 1 }, null],
  ['? over the sheet and a confirmation does nothing', '?', { shiftKey: true }, null, { sheetOpen: true, backdrops: 2 }, null],
  ['? in a field is typed', '?', { shiftKey: true }, FIELD, {}, null],
  ['? in the cockpit still toggles', '?', { shiftKey: true }, null, { cockpit: true }, 'sheet'],
  ['Space on a tree item cycles the handles', ' ', {}, TREE_ITEM, { modelSelected: true }, 'handles'],
  ['Space on a button does not', ' ', {}, BUTTON, { modelSelected: true }, null],
  ['Space without a selected model does nothing', ' ', {}, null, {}, null],
  ['Space already handled does nothing', ' ', { defaultPrevented: true }, null, { modelSelected: true }, null],
  ['O marks under the vehicle', 'o', {}, null, {}, 'mark:terrain'],
  ['I marks at the vehicle', 'I', { shiftKey: true }, null, {}, 'mark:absolute'],
  ['a repeated O is consumed and marks nothing', 'o', { repeat: true }, null, {}, 'swallow'],
  ['O without the points member is left alone', 'o', {}, null, { has: { ...BASE.has, points: false } }, null],
  ['S held shows the height ruler', 's', {}, null, {}, 'heightScale'],
  ['S in a select list still shows it', 's', {}, SELECT, {}, 'heightScale'],
  ['a repeated S is left alone', 's', { repeat: true }, null, {}, null],
  ['Escape with a draft handles the draft', 'Escape', {}, null, { measuring: true, draftPoints: 2 }, 'measureEscape'],
  ['Escape in a field while measuring is the field’s', 'Escape', {}, FIELD, { measuring: true }, null],
  ['Escape already handled by a menu', 'Escape', { defaultPrevented: true }, null, { measuring: true }, null],
  ['Escape while placing cancels all', 'Escape', {}, null, { placing: true }, 'cancelAll'],
  ['Escape with nothing armed is left alone', 'Escape', {}, null, {}, null],
  ['Enter finishes while measuring', 'Enter', {}, null, { measuring: true }, 'measureEnter'],
  ['Backspace with an empty draft is left alone', 'Backspace', {}, null, { measuring: true }, null],
  ['Backspace removes a draft point', 'Backspace', {}, null, { measuring: true, draftPoints: 1 }, 'measureBackspace'],
  ['a digit reaches the points', '3', {}, null, {}, 'digit'],
  ['a keypad digit too, in the cockpit', '7', { code: 'Numpad7' }, null, { cockpit: true }, 'digit'],
  ['Shift+digit does not', '!', { shiftKey: true, code: 'Digit1' }, null, {}, null],
  ['a repeated digit does not', '3', { repeat: true }, null, {}, null],
  ['a handled digit does not', '3', { defaultPrevented: true }, null, {}, null],
  ['a digit in a menu does not', '3', {}, MENU, {}, null],
  ['a digit in a popover does not', '3', {}, POPOVER, {}, null],
  ['a digit in a field does not', '3', {}, FIELD, {}, null],
  ['a digit under a dialog does not', '3', {}, null, { backdrops: 1 }, null],
  ['a digit without the points member is left alone', '3', {}, null, { has: { ...BASE.has, points: false } }, null],
];

describe('the viewer keys', () => {
  it.each(ROWS)('%s', (_what, key, event, html, ctx, want) => {
    const action = keyAction(ev(key, { ...event, target: target(html) }), { ...BASE, ...ctx });
    const got = action === null ? null : action.type === 'mark' ? `mark:${action.kind}` : action.type;
    expect(got).toBe(want);
  });
});
