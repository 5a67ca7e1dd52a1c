import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SiteFolder } from '../folders/types';
import { forgetCollapseCache } from '../rows/collapseState';
import { SiteTree, type SiteTreeProps } from '../tree/SiteTree';

const f = (id: string, name: string, parentId: string | null = null): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId, name, sortOrder: 0, createdAt: '', updatedAt: '' });

beforeEach(() => {
  localStorage.clear();
  forgetCollapseCache();
});
afterEach(cleanup);

describe('moving from the keyboard', () => {
  it('moves a subfolder to the top level and filters folders by typing', async () => {
    const onSiteFolderPlace = vi.fn();
    const props: SiteTreeProps = {
      projet: 'p', selection: null, onSelect: vi.fn(), ouverture: null, kinds: {},
      siteFolders: [f('s', 'Survey'), f('n', 'North', 's'), f('w', 'Wrecks')], siteFiled: new Map(), onSiteFolderPlace,
    };
    render(createElement(SiteTree, props));
    const north = screen.getByRole('treeitem', { name: /^North/ });
    north.focus();
    fireEvent.keyDown(north, { key: 'M', ctrlKey: true, shiftKey: true });
    await act(async () => void (await new Promise((resolve) => setTimeout(resolve, 20))));
    const chooser = screen.getByRole('dialog', { name: 'Move to a folder' });
    expect(chooser.textContent).toContain('Move North to');
    fireEvent.change(screen.getByRole('searchbox', { name: 'Find a folder' }), { target: { value: 'wre' } });
    expect(screen.getAllByRole('menuitem').map((el) => el.textContent)).toEqual(['Wrecks']);
    fireEvent.change(screen.getByRole('searchbox', { name: 'Find a folder' }), { target: { value: '' } });
    fireEvent.click(screen.getByRole('menuitem', { name: 'Top level' }));
    expect(onSiteFolderPlace).toHaveBeenCalledWith('n', null, null);
    await act(async () => void (await new Promise((resolve) => setTimeout(resolve, 60))));
    expect(document.querySelector('.site-annonce')?.textContent).toBe('Moved folder North.');
  });

  it('takes the first folder found on Enter, although the menu keeps keys from the page', async () => {
    const onSiteFolderPlace = vi.fn();
    const props: SiteTreeProps = {
      projet: 'p', selection: null, onSelect: vi.fn(), ouverture: null, kinds: {},
      siteFolders: [f('s', 'Survey'), f('w', 'Wrecks'), f('r', 'Reef')], siteFiled: new Map(), onSiteFolderPlace,
    };
    render(createElement(SiteTree, props));
    const reef = screen.getByRole('treeitem', { name: /^Reef/ });
    reef.focus();
    fireEvent.keyDown(reef, { key: 'M', ctrlKey: true, shiftKey: true });
    await act(async () => void (await new Promise((resolve) => setTimeout(resolve, 20))));
    const search = screen.getByRole('searchbox', { name: 'Find a folder' });
    fireEvent.change(search, { target: { value: 'wr' } });
    fireEvent.keyDown(search, { key: 'Enter' });
    expect(onSiteFolderPlace).toHaveBeenCalledWith('r', 'w', null);
    expect(screen.queryByRole('dialog', { name: 'Move to a folder' })).toBeNull();
  });

  it('moves a filed terrain out of its folder and says from where', async () => {
    const onItemsMove = vi.fn();
    const terrain = { id: 't1', name: 'North bank', visible: true, mesh: { resolutionMeters: 12, pointCount: 10 } };
    const props: SiteTreeProps = {
      projet: 'p', selection: null, onSelect: vi.fn(), ouverture: null,
      kinds: { terrain: { records: [terrain], toggle: vi.fn() } },
      siteFolders: [f('w', 'Wrecks')], siteFiled: new Map([['terrain:t1', 'w']]), onItemsMove,
    };
    render(createElement(SiteTree, props));
    const row = screen.getByRole('treeitem', { name: /^North bank/ });
    row.focus();
    fireEvent.keyDown(row, { key: 'M', ctrlKey: true, shiftKey: true });
    await act(async () => void (await new Promise((resolve) => setTimeout(resolve, 20))));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Not in a folder' }));
    expect(onItemsMove).toHaveBeenCalledWith([{ kind: 'terrain', id: 't1' }], null);
    await act(async () => void (await new Promise((resolve) => setTimeout(resolve, 60))));
    expect(document.querySelector('.site-annonce')?.textContent).toBe('Moved North bank out of Wrecks.');
  });
});
