import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { useFakeHost } from '../bridge/testing/fakeHost';
import { ModalDialog } from '../overlay/ModalDialog';
import { CommandPalette } from '../palette/CommandPalette';
import { installDragRegions } from './dragRegions';
import { TitleBar } from './TitleBar';

const host = useFakeHost();
let uninstall: () => void;
beforeEach(() => {
  uninstall = installDragRegions(document);
});
afterEach(() => {
  uninstall();
  cleanup();
  document.body.innerHTML = '';
});

const count = (cmd: string) => host.calls.filter((c) => c.cmd === `plugin:window|${cmd}`).length;

// A marked region holding some text, a button, a field and a link, beside an unmarked element.
function mountRegion() {
  document.body.innerHTML = `
    <div id="region" data-glisser-fenetre><span id="text">Site</span><button id="button">x</button>
      <input id="field" /><a id="link" href="#">help</a></div>
    <div id="outside">body</div>`;
  return (id: string) => document.getElementById(id)!;
}

function drag(el: Element, moves: number[][], { button = 0, buttons = 1, detail = 1 } = {}) {
  fireEvent.mouseDown(el, { button, buttons, detail, clientX: 10, clientY: 10 });
  for (const [x, y] of moves) fireEvent.mouseMove(el, { clientX: 10 + x, clientY: 10 + y, buttons });
  fireEvent.mouseUp(el, { button });
}

describe('drag regions', () => {
  it.each([
    { name: 'a small wobble', target: 'text', moves: [[2, 1]], want: 0 },
    { name: 'a move past the threshold', target: 'text', moves: [[2, 1], [9, 0], [20, 0]], want: 1 },
    { name: 'a move on the region itself', target: 'region', moves: [[0, 20]], want: 1 },
    { name: 'a move with the button released', target: 'text', moves: [[20, 0]], buttons: 0, want: 0 },
    { name: 'a secondary-button move', target: 'text', moves: [[20, 0]], button: 2, buttons: 2, want: 0 },
    { name: 'the second press of a double click', target: 'text', moves: [[20, 0]], detail: 2, want: 0 },
    { name: 'a move from a button', target: 'button', moves: [[20, 0]], want: 0 },
    { name: 'a move from a field', target: 'field', moves: [[20, 0]], want: 0 },
    { name: 'a move from a link', target: 'link', moves: [[20, 0]], want: 0 },
    { name: 'a move outside every region', target: 'outside', moves: [[20, 0]], want: 0 },
  ])('window moves after $name', ({ target, moves, want, ...press }) => {
    const byId = mountRegion();
    drag(byId(target), moves, press);
    expect(count('start_dragging')).toBe(want);
  });

  it('starts one move per press however far the pointer goes', () => {
    const byId = mountRegion();
    drag(byId('text'), [[10, 0], [40, 0], [80, 0]]);
    drag(byId('text'), [[0, 30]]);
    expect(count('start_dragging')).toBe(2);
  });

  it.each([
    { target: 'text', want: 1 },
    { target: 'button', want: 0 },
    { target: 'outside', want: 0 },
  ])('double click on $target', ({ target, want }) => {
    const byId = mountRegion();
    fireEvent.doubleClick(byId(target), { button: 0 });
    expect(count('toggle_maximize')).toBe(want);
  });

  it('stops listening once uninstalled', () => {
    const byId = mountRegion();
    uninstall();
    drag(byId('text'), [[20, 0]]);
    fireEvent.doubleClick(byId('text'), { button: 0 });
    expect(host.calls).toEqual([]);
  });
});

describe('drag regions of the title bar and the overlays', () => {
  it('a double click on the project name toggles maximise exactly once, a click on Minimize never', () => {
    render(createElement(TitleBar, { title: 'Velmora 3', project: 'Site', etiquette: 'DEMO' }));
    const name = document.querySelector('.titlebar-doc')!;
    fireEvent.mouseDown(name, { button: 0, detail: 1 });
    fireEvent.mouseUp(name);
    fireEvent.mouseDown(name, { button: 0, detail: 2 });
    fireEvent.mouseUp(name);
    fireEvent.doubleClick(name, { button: 0 });
    fireEvent.doubleClick(screen.getByRole('button', { name: 'Minimize' }), { button: 0 });
    expect([count('toggle_maximize'), count('start_dragging')]).toEqual([1, 0]);
  });

  it.each([
    { name: 'the bar', selector: '.titlebar' },
    { name: 'the label', selector: '.titlebar-etiquette' },
  ])('moving $name moves the window', ({ selector }) => {
    render(createElement(TitleBar, { title: 'Velmora 3', project: 'Site', etiquette: 'DEMO' }));
    drag(document.querySelector(selector)!, [[20, 0]]);
    expect(count('start_dragging')).toBe(1);
  });

  it.each([
    { name: 'a dialog', strip: '.modal-barre-titre', open: () => createElement(ModalDialog, { title: 'Survey', onClose: () => {} }) },
    { name: 'the palette', strip: '.palette-barre-titre', open: () => createElement(CommandPalette, { commandes: [], onClose: () => {} }) },
  ])('the strip over $name moves the window and keeps it open', ({ strip, open }) => {
    render(open());
    drag(document.querySelector(strip)!, [[0, 20]]);
    expect([count('start_dragging'), document.querySelectorAll('[role="dialog"]').length]).toEqual([1, 1]);
  });
});
