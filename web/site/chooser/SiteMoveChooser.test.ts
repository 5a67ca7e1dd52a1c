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
  });
});
