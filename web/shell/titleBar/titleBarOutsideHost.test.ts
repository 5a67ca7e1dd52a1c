import { cleanup, fireEvent, render } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { getCurrentWindow } from '../bridge/window';
import { installDragRegions } from './dragRegions';
import { TitleBar } from './TitleBar';

afterEach(cleanup);

it('renders nothing outside the host but still sets the document title', () => {
  const { container } = render(createElement(TitleBar, { title: 'Velmora 3', project: 'Lac Bleu' }));
  expect([container.innerHTML, document.title]).toEqual(['', 'Lac Bleu - Velmora 3']);
});

it('leaves the window alone outside the host', () => {
  const startDragging = vi.spyOn(getCurrentWindow(), 'startDragging');
  const toggleMaximize = vi.spyOn(getCurrentWindow(), 'toggleMaximize');
  const uninstall = installDragRegions(document);
  document.body.innerHTML = '<div data-glisser-fenetre>Site</div>';
  const region = document.body.firstElementChild!;
  fireEvent.mouseDown(region, { button: 0, detail: 1, clientX: 0, clientY: 0 });
  fireEvent.mouseMove(region, { buttons: 1, clientX: 30, clientY: 0 });
  fireEvent.doubleClick(region, { button: 0 });
  uninstall();
  expect([startDragging.mock.calls.length, toggleMaximize.mock.calls.length]).toEqual([0, 0]);
});
