import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { SiteAddKey } from '../kinds/kindFacts';
import { registerNewFolder } from './folderCreation';
import { placeAddMenu } from './placement';
import { SiteAddMenu, type SiteAddMenuProps } from './SiteAddMenu';

afterEach(cleanup);

function open(over: Partial<SiteAddMenuProps> = {}) {
  const onAdd = vi.fn();
  render(createElement(SiteAddMenu, { onAdd, terrainPresent: true, ouverture: null, contexte: 'idle', ...over }));
  const button = screen.getByRole('button', { name: 'Add' });
  fireEvent.click(button);
  return { onAdd, button, menu: screen.getByRole('menu', { name: 'Add to the site' }) };
}

const names = () => screen.getAllByRole('menuitem').map((item) => item.querySelector('.site-ajout-nom')!.textContent);

describe('the add menu', () => {
  it('is the "Add" button with its title and tour anchor', () => {
    const { button } = open();
    expect([button.title, button.dataset.guide, button.getAttribute('aria-expanded')]).toEqual(['Add to the site', 'import-dataset', 'true']);
  });

  it('moves between entries with wrapping, Home and End, and Escape goes back to the button', () => {
    const { menu, button } = open({ ajoutPossible: (key) => ['mesure', 'terrain', 'contexte'].includes(key) });
    expect(names()).toEqual(['Measurement', 'Terrain', 'Surrounding seabed']);
    const focused = () => document.activeElement?.querySelector('.site-ajout-nom')?.textContent;
    expect(focused()).toBe('Measurement');
    fireEvent.keyDown(menu, { key: 'ArrowUp' });
    expect(focused()).toBe('Surrounding seabed');
    fireEvent.keyDown(menu, { key: 'ArrowDown' });
    expect(focused()).toBe('Measurement');
    fireEvent.keyDown(menu, { key: 'End' });
    expect(focused()).toBe('Surrounding seabed');
    fireEvent.keyDown(menu, { key: 'Home' });
    expect(focused()).toBe('Measurement');
    fireEvent.keyDown(menu, { key: 'Escape' });
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(button);
  });

  it.each([
    ['while the project opens', 'chargement', 'Opening project…'],
    ['without a terrain', null, 'Needs a terrain first'],
  ] as const)('disables what needs a terrain %s', (_name, ouverture, reason) => {
    const { onAdd } = open({ terrainPresent: false, ouverture });
    const disabled = screen.getAllByRole('menuitem').filter((item) => item.getAttribute('aria-disabled') === 'true');
    expect(disabled.map((item) => item.querySelector('.site-ajout-nom')!.textContent)).toEqual(['Point of interest', 'Measurement', 'Imagery', 'Shapefile', 'Surrounding seabed']);
    expect(disabled.every((item) => item.title === reason)).toBe(true);
    fireEvent.click(disabled[0]);
    expect(onAdd).not.toHaveBeenCalled();
    // The terrain entry, which never needs one, takes the focus first.
    expect(document.activeElement?.querySelector('.site-ajout-nom')?.textContent).toBe('Terrain');
  });

  it('hides what the window cannot do, closes on a choice and hands over its key', () => {
    const possible = new Set<SiteAddKey>(['mesure', 'terrain', 'contexte']);
    const { onAdd } = open({ ajoutPossible: (key) => possible.has(key) });
    expect(screen.queryByText('Point of interest')).toBeNull();
    expect(screen.queryByText('Wave forecast')).toBeNull();
    fireEvent.click(screen.getByText('Terrain').closest('button')!);
    expect(onAdd).toHaveBeenCalledWith('terrain');
    expect(screen.queryByRole('menu')).toBeNull();
  });

  it('shows "Organise" while a new-folder handler is registered, calling the latest', () => {
    const first = vi.fn();
    const latest = vi.fn();
    const goFirst = registerNewFolder(first);
    const goLatest = registerNewFolder(latest);
    open();
    fireEvent.click(screen.getByText('New folder').closest('button')!);
    expect([first.mock.calls.length, latest.mock.calls.length]).toEqual([0, 1]);
    goLatest();
    goFirst();
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(screen.queryByRole('group', { name: 'Organise' })).toBeNull();
  });

  it('tells the seabed\'s state in its help', () => {
    open({ contexte: 'downloading' });
    expect(screen.getByText('Downloading…')).toBeTruthy();
  });
});

describe('where the add menu opens', () => {
  const panel = { top: 52, right: 332, bottom: 700 };
  const button = { top: 60, right: 330, bottom: 84 };
  it.each([
    ['beside the panel when the window has room', { width: 1280, height: 800 }, { left: 340, top: 52, width: 304, maxHeight: 736 }],
    ['under the button, right edges aligned', { width: 600, height: 800 }, { left: 26, top: 90, width: 304, maxHeight: 692 }],
    ['under the button, pushed inside a narrow window', { width: 320, height: 500 }, { left: 12, top: 90, width: 304, maxHeight: 392 }],
  ])('%s', (_name, view, expected) => {
    expect(placeAddMenu(panel, button, view)).toEqual(expected);
  });
});
