import { beforeAll, describe, expect, it } from 'vitest';
import { hasCopyableSelection, installGuards, isEditableTarget, isReloadKey, isSelectAllKey } from './guards';

const key = (key: string, mods: Partial<Record<'ctrlKey' | 'metaKey' | 'altKey' | 'shiftKey', boolean>> = {}) => ({
  key,
  ctrlKey: false,
  metaKey: false,
  altKey: false,
  shiftKey: false,
  ...mods,
});

describe('reload keys', () => {
  it.each([
    ['F5', key('F5'), true],
    ['Ctrl+F5', key('F5', { ctrlKey: true }), true],
    ['Shift+F5', key('F5', { shiftKey: true }), true],
    ['Ctrl+R', key('r', { ctrlKey: true }), true],
    ['Meta+R', key('r', { metaKey: true }), true],
    ['Ctrl+Shift+R', key('R', { ctrlKey: true, shiftKey: true }), true],
    ['plain r', key('r'), false],
    ['Alt+R', key('r', { altKey: true }), false],
    ['F4', key('F4'), false],
    ['Ctrl+T', key('t', { ctrlKey: true }), false],
  ])('%s blocked: %s', (_name, event, blocked) => {
    expect(isReloadKey(event)).toBe(blocked);
  });
});

describe('select-all keys', () => {
  it.each([
    ['Ctrl+A', key('a', { ctrlKey: true }), true],
    ['Meta+A', key('a', { metaKey: true }), true],
    ['Ctrl+Shift+A', key('A', { ctrlKey: true, shiftKey: true }), true],
    ['Ctrl+Alt+A', key('a', { ctrlKey: true, altKey: true }), false],
    ['plain a', key('a'), false],
  ])('%s intercepted: %s', (_name, event, intercepted) => {
    expect(isSelectAllKey(event)).toBe(intercepted);
  });
});

describe('editable targets', () => {
  beforeAll(() => {
    document.body.innerHTML = `
      <input id="field"><textarea id="area"></textarea>
      <div contenteditable="true" id="editor"><span id="inside">x</span></div>
      <div contenteditable="false" id="frozen"></div>
      <label><input id="nested"></label>
      <button id="button">b</button><canvas id="canvas"></canvas>`;
  });

  it.each([
    ['field', true],
    ['area', true],
    ['editor', true],
    ['inside', true],
    ['nested', true],
    ['frozen', false],
    ['button', false],
    ['canvas', false],
  ])('#%s editable: %s', (id, editable) => {
    expect(isEditableTarget(document.getElementById(id))).toBe(editable);
  });

  it('does not count non-elements', () => {
    expect(isEditableTarget(document)).toBe(false);
    expect(isEditableTarget(null)).toBe(false);
  });
});

describe('selections that allow the menu', () => {
  const selection = (text: string, isCollapsed: boolean) => ({ toString: () => text, isCollapsed }) as Selection;
  it.each([
    ['words', selection('depth 42 m', false), true],
    ['white space only', selection(' \n\t ', false), false],
    ['collapsed', selection('', true), false],
    ['none', null, false],
  ])('%s: %s', (_name, value, allowed) => {
    expect(hasCopyableSelection(value)).toBe(allowed);
  });
});

describe('the installed guards', () => {
  beforeAll(() => {
    document.body.innerHTML = '<input id="field" value="abc"><button id="button">b</button>';
    installGuards(document);
  });

  const dispatch = (id: string, event: Event) => {
    document.getElementById(id)!.dispatchEvent(event);
    return event.defaultPrevented;
  };
  const keydown = (init: KeyboardEventInit) => new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init });

  it.each([
    ['F5 in a field', 'field', keydown({ key: 'F5' }), true],
    ['Ctrl+R in a field', 'field', keydown({ key: 'r', ctrlKey: true }), true],
    ['Ctrl+A on a button', 'button', keydown({ key: 'a', ctrlKey: true }), true],
    ['Ctrl+A in a field', 'field', keydown({ key: 'a', ctrlKey: true }), false],
    ['Ctrl+Alt+A on a button', 'button', keydown({ key: 'a', ctrlKey: true, altKey: true }), false],
    ['a menu on a button', 'button', new MouseEvent('contextmenu', { bubbles: true, cancelable: true }), true],
    ['a menu in a field', 'field', new MouseEvent('contextmenu', { bubbles: true, cancelable: true }), false],
    ['a drop', 'button', new Event('drop', { bubbles: true, cancelable: true }), true],
  ])('%s prevented: %s', (_name, id, event, prevented) => {
    window.getSelection()?.removeAllRanges();
    expect(dispatch(id, event)).toBe(prevented);
  });

  it('sets the drop effect to none while dragging over', () => {
    const dataTransfer = { dropEffect: 'copy' };
    const event = new Event('dragover', { bubbles: true, cancelable: true });
    Object.defineProperty(event, 'dataTransfer', { value: dataTransfer });
    expect(dispatch('button', event)).toBe(true);
    expect(dataTransfer.dropEffect).toBe('none');
  });
});
