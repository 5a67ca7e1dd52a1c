import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SiteFolder } from '../../site/folders/index';
import { usePoiList } from '../list/usePoiList';
import type { Poi } from '../store/poiRecord';
import { point } from '../testing';
import type { PoiType } from '../types/poiType';
import { PoiBulkBar, type PoiBulkBarProps } from './PoiBulkBar';
import { PoiListToolbar, type PoiListToolbarProps } from './PoiListToolbar';

afterEach(cleanup);
beforeEach(() => localStorage.clear());

const type = (id: string, code: string, label: string, sortOrder: number, archived = false): PoiType => ({
  id, projectId: 'p', code, label, color: '#e5484d', sortOrder, archived, createdAt: '', updatedAt: '',
});
const folder = (id: string, name: string, parentId: string | null = null, sortOrder = 0): SiteFolder => ({
  id, projectId: 'p', family: 'pois', parentId, name, sortOrder, createdAt: '', updatedAt: '',
});
const DEB = type('deb', 'DEB', 'Debris', 1);
const day = (d: number) => new Date(2026, 2, d, 12).toISOString();

interface Setup {
  pois?: Poi[];
  types?: PoiType[];
  vehicles?: { id: string; name: string }[];
  recherche?: string;
  handlers?: Partial<PoiListToolbarProps>;
}

/** The toolbar over the real list model, with the search text and the chips it holds shown. */
function showToolbar({ pois = [point('a'), point('b')], types = [], vehicles = [], recherche = '', handlers = {} }: Setup = {}) {
  const filters: unknown[] = [];
  function Harness() {
    const [text] = useState(recherche);
    // The project's types can go while a chip names one.
    const [known, setKnown] = useState(types);
    const liste = usePoiList({ projet: 'p', pois, plongees: [], types: known, vehicles, folders: [], recherche: text, range: new Map(), onPoiFilter: (ids) => filters.push(ids) });
    return createElement(
      'div',
      null,
      createElement('output', { 'aria-label': 'search' }, text),
      createElement('button', { type: 'button', onClick: () => setKnown([]) }, 'forget the types'),
      createElement(PoiListToolbar, { liste, ...handlers }),
    );
  }
  render(createElement(Harness));
  return { filters };
}
const rowsOf = (root: ParentNode = document) => [...root.querySelectorAll<HTMLButtonElement>('.site-menu-item')];
const menuItems = () => rowsOf().map((m) => m.textContent);
const checked = () => screen.queryAllByRole('menuitemcheckbox', { checked: true }).map((m) => m.textContent);
const chipLabels = () => screen.queryAllByRole('listitem').map((c) => c.textContent);

describe('PoiListToolbar', () => {
  it.each([
    ['no types', [] as PoiType[], null, 'By day', false],
    ['types', [DEB], null, 'By day', true],
    ['a stored type grouping and no types', [] as PoiType[], 'type', 'By type', true],
    ['a stored folder grouping', [] as PoiType[], 'folder', 'By day', false],
  ])('offers Type in its grouping menu with %s', (_, types, stored, button, typeShown) => {
    if (stored) localStorage.setItem('velmora.site.poi.p', JSON.stringify({ groupBy: stored, sort: 'name' }));
    showToolbar({ types });
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(screen.getByRole('menu', { name: 'Group and sort' })).toBeTruthy();
    expect(menuItems().includes('Type')).toBe(typeShown);
    expect(checked()).toEqual([stored === 'type' ? 'Type' : 'Day', stored ? 'Name' : 'Newest first']);
  });

  it('shows its commands only with their handlers and exports the retained points in list order', () => {
    const onExport = vi.fn();
    const onChange = vi.fn();
    const pois = [point('x', { name: 'Bravo', createdAt: day(2) }), point('y', { name: 'Alpha', createdAt: day(3), folderId: null }), point('z', { name: 'Alpha 2', createdAt: day(1) })];
    showToolbar({ pois, recherche: 'alpha', handlers: { onExport, clustering: { on: true, onChange } } });
    fireEvent.click(screen.getByRole('button', { name: 'By day' }));
    expect(menuItems().includes('New folder')).toBe(false);
    expect(menuItems().includes('Point types…')).toBe(false);
    const cluster = screen.getByRole('menuitemcheckbox', { name: 'Group far points in 3D' });
    expect(cluster.getAttribute('aria-checked')).toBe('true');
    expect(cluster.title).toBe('Far away, close points become one disc with their count');
    fireEvent.click(screen.getByRole('menuitem', { name: 'Export this view' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'KML…' }));
    // Newest first, and only what the search keeps; the groups are the list's day groups.
    expect(onExport).toHaveBeenCalledWith(['y', 'z'], 'kml', [
      { title: 'Day 3 · Tue 3 Mar', ids: ['y'] },
      { title: 'Day 1 · Sun 1 Mar', ids: ['z'] },
    ]);
  });

  it('toggles chips from the filter, names them in the chip row and clears them but not the search', async () => {
    vi.useFakeTimers();
    try {
      const pois = [point('a', { typeId: 'deb', vehicleId: 'v1' }), point('b', { typeId: 'gone' })];
      const { filters } = showToolbar({ pois, types: [DEB, type('old', 'OLD', 'Old', 2, true)], vehicles: [{ id: 'v1', name: 'ROV 1' }], recherche: 'kept' });
      fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
      const popover = screen.getByRole('menu', { name: 'Filter the points' });
      // An archived type is not offered.
      expect(within(popover).queryByText('Old')).toBeNull();
      for (const name of ['Debris', 'No type', 'Dismissed', 'Unknown vehicle']) fireEvent.click(within(popover).getByRole('menuitemcheckbox', { name }));
      expect(within(popover).getByRole('menuitemcheckbox', { name: 'Debris' }).getAttribute('aria-checked')).toBe('true');
      expect(chipLabels()).toEqual(['Type: Debris', 'No type', 'Dismissed', 'Unknown vehicle']);
      fireEvent.click(screen.getByRole('button', { name: 'Remove No type' }));
      expect(chipLabels()).toEqual(['Type: Debris', 'Dismissed', 'Unknown vehicle']);
      await act(async () => vi.advanceTimersByTime(200));
      expect(filters.at(-1)).toEqual(new Set());
      fireEvent.click(screen.getByRole('button', { name: 'Clear' }));
      expect(chipLabels()).toEqual([]);
      expect(screen.getByRole('status', { name: 'search' }).textContent).toBe('kept');
    } finally {
      vi.useRealTimers();
    }
  });

  it('names a chip of a deleted type Unknown, and finds tags above ten', () => {
    const tags = Array.from({ length: 11 }, (_, i) => `tag${i + 1}`);
    const pois = [point('a', { tags, status: 'review' }), point('b', { status: 'review' }), point('c')];
    showToolbar({ pois, types: [DEB] });
    fireEvent.click(screen.getByRole('button', { name: '2 to review' }));
    expect(chipLabels()).toEqual(['To review']);
    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'Debris' }));
    fireEvent.keyDown(document.body, { key: 'Escape' });
    fireEvent.click(screen.getByRole('button', { name: 'forget the types' }));
    expect(chipLabels()).toEqual(['Type: Unknown', 'To review']);
    fireEvent.click(screen.getByRole('button', { name: 'Filter' }));
    const find = screen.getByRole('searchbox', { name: 'Find a tag…' });
    fireEvent.change(find, { target: { value: 'TAG1' } });
    const shown = screen.getAllByRole('menuitemcheckbox').map((m) => m.textContent).filter((t) => t!.startsWith('tag'));
    expect(shown).toEqual(['tag1', 'tag10', 'tag11']);
  });
});

const TEN = Array.from({ length: 10 }, (_, i) => type(`t${i}`, `T${String.fromCharCode(65 + i)}A`, `Type ${i + 1}`, i + 1));

function showBar(props: Partial<PoiBulkBarProps> = {}) {
  const calls = { onClear: vi.fn(), onChange: vi.fn(), onFolderCreate: vi.fn(), onEditTypes: vi.fn(), onFrame: vi.fn(), onExport: vi.fn(), onDelete: vi.fn() };
  const chosen = [point('a', { typeId: 't0', tags: ['Coral', 'wall'] }), point('b', { typeId: 't0', tags: ['coral'] }), point('c', { typeId: 't1', visible: false })];
  render(createElement(PoiBulkBar, { chosen, types: TEN, folders: [], allTags: ['Coral', 'wall', 'anchor'], notice: null, ...calls, ...props }));
  return calls;
}

describe('PoiBulkBar', () => {
  it('shows for two or more points, or while a notice shows, and clears on Escape', () => {
    const { onClear } = showBar({ chosen: [point('a')] });
    expect(screen.queryByRole('toolbar')).toBeNull();
    cleanup();
    showBar({ chosen: [point('a')], notice: { texte: 'Moved 2 points to Wall', onUndo: vi.fn() } });
    expect(screen.getByRole('status').textContent).toBe('Moved 2 points to WallUndo');
    expect(screen.queryByText(/selected/)).toBeNull();
    cleanup();
    const again = showBar();
    expect(screen.getByText('3 selected')).toBeTruthy();
    fireEvent.keyDown(screen.getByRole('button', { name: 'Move to' }), { key: 'Escape' });
    expect(again.onClear).toHaveBeenCalledTimes(1);
    expect(onClear).not.toHaveBeenCalled();
  });

  it('lists the types with their keys, checks one only when every chosen point has it, and shows or hides', () => {
    const { onChange } = showBar({ chosen: [point('a', { typeId: 't0' }), point('b', { typeId: 't0' })] });
    fireEvent.click(screen.getByRole('button', { name: 'Type' }));
    const menu = screen.getByRole('menu', { name: 'Set the type' });
    const rows = rowsOf(menu);
    expect(rows.map((r) => r.querySelector('.site-menu-touche')?.textContent)).toEqual(['1', '2', '3', '4', '5', '6', '7', '8', '9', '–', '0', undefined]);
    expect(checked()).toEqual(['1TAAType 1']);
    fireEvent.click(within(menu).getByRole('menuitemcheckbox', { name: /Type 3/ }));
    expect(onChange).toHaveBeenCalledWith(['a', 'b'], { typeId: 't2' });
    fireEvent.click(screen.getByRole('button', { name: 'Hide' }));
    expect(onChange).toHaveBeenLastCalledWith(['a', 'b'], { visible: false });
    cleanup();
    showBar({ types: [] });
    fireEvent.click(screen.getByRole('button', { name: 'Type' }));
    expect((screen.getByRole('menuitem', { name: 'No point types yet' }) as HTMLButtonElement).disabled).toBe(true);
    expect(checked()).toEqual([]);
    expect(screen.getByRole('button', { name: 'Show' })).toBeTruthy();
  });

  it('moves into a folder found by search or into a new one named and selected at once', () => {
    const folders = [folder('f0', 'New folder'), ...Array.from({ length: 8 }, (_, i) => folder(`f${i + 1}`, `Zone ${i + 1}`, i === 0 ? 'f0' : null, i + 1))];
    const { onChange, onFolderCreate } = showBar({ folders, chosen: [point('a', { folderId: 'f2' }), point('b', { folderId: 'f2' })] });
    fireEvent.click(screen.getByRole('button', { name: 'Move to' }));
    const popover = screen.getByRole('dialog', { name: 'Move to a folder' });
    expect(within(popover).getByRole('menuitemcheckbox', { name: 'Zone 1' }).getAttribute('data-retrait')).toBe('oui');
    expect(checked()).toEqual(['Zone 2']);
    fireEvent.change(within(popover).getByRole('searchbox', { name: 'Find a folder…' }), { target: { value: 'zone 3' } });
    expect(rowsOf(popover).map((m) => m.textContent)).toEqual(['Zone 3', 'Not filed', 'New folder…']);
    fireEvent.click(within(popover).getByRole('menuitemcheckbox', { name: 'Not filed' }));
    expect(onChange).toHaveBeenCalledWith(['a', 'b'], { folderId: null });
    fireEvent.click(screen.getByRole('button', { name: 'Move to' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'New folder…' }));
    const name = screen.getByRole('textbox', { name: 'New folder name' }) as HTMLInputElement;
    expect(name.value).toBe('New folder 2');
    expect(document.activeElement).toBe(name);
    expect([name.selectionStart, name.selectionEnd]).toEqual([0, 12]);
    fireEvent.change(name, { target: { value: '  ' } });
    fireEvent.keyDown(name, { key: 'Enter' });
    expect(onFolderCreate).toHaveBeenCalledWith('New folder 2', ['a', 'b']);
  });

  it('suggests up to six tags not on every chosen point, counts the present ones and removes one', () => {
    const allTags = ['anchor', 'Coral', 'chain', 'cable', 'crab', 'cod', 'cliff', 'clam', 'wall'];
    const { onChange } = showBar({ allTags, chosen: [point('a', { tags: ['Coral', 'wall'] }), point('b', { tags: ['coral'] })] });
    fireEvent.click(screen.getByRole('button', { name: 'Tag' }));
    const popover = screen.getByRole('dialog', { name: 'Tags of the selected points' });
    const field = within(popover).getByRole('textbox', { name: 'Add a tag to the selected points' }) as HTMLInputElement;
    expect(field.maxLength).toBe(60);
    fireEvent.change(field, { target: { value: 'C' } });
    const items = within(popover).getAllByRole('menuitem');
    // Coral is on both points: not suggested; six of the rest that contain "c".
    expect(items.slice(0, 7).map((m) => m.textContent)).toEqual(['anchor', 'chain', 'cable', 'crab', 'cod', 'cliff', 'Coral2']);
    const present = items.filter((m) => m.title.startsWith('Remove'));
    expect(present.map((m) => m.textContent)).toEqual(['Coral2', 'wall1']);
    expect(present[0].title).toBe('Remove “Coral” from the selected points');
    fireEvent.change(field, { target: { value: '  CHAIN ' } });
    fireEvent.keyDown(field, { key: 'Enter' });
    expect(onChange).toHaveBeenCalledWith(['a', 'b'], { addTags: ['chain'] });
    fireEvent.click(present[1]);
    expect(onChange).toHaveBeenLastCalledWith(['a', 'b'], { removeTags: ['wall'] });
  });

  it('offers status, frame, export and delete under More actions', () => {
    const { onChange, onFrame, onDelete } = showBar({ chosen: [point('a', { status: 'review' }), point('b', { status: 'review' })] });
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Status' }));
    expect(checked()).toEqual(['To review']);
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: 'No status' }));
    expect(onChange).toHaveBeenCalledWith(['a', 'b'], { status: null });
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(screen.getByRole('menuitem', { name: /^FFrame$/ }));
    expect(onFrame).toHaveBeenCalledWith(['a', 'b']);
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    fireEvent.click(screen.getByRole('menuitem', { name: 'Delete 2 points…' }));
    expect(onDelete).toHaveBeenCalledWith(['a', 'b']);
  });
});
