import { act, cleanup, fireEvent, render, screen, waitFor, within } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Measurement } from '../../terrain';
import type { SiteFolder } from '../folders/types';
import type { SiteTerrainRecord } from '../kinds/siteKindProps';
import { collapseAll, expandAll, forgetCollapseCache } from '../rows/collapseState';
import { SiteTree, type SiteTreeProps } from './SiteTree';

const folder = (id: string, name: string): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId: null, name, sortOrder: 0, createdAt: '', updatedAt: '' });
const terrain = (id: string, name: string, visible = true): SiteTerrainRecord => ({ id, name, visible, mesh: { resolutionMeters: 12, pointCount: 48213 } });
const measure = (id: string, visible = true) =>
  ({ id, type: 'distance', createdAt: id, layerId: 't1', visible, points: [], result: { horizontalMeters: 240 } }) as unknown as Measurement;

function mount(over: Partial<SiteTreeProps> = {}) {
  const props: SiteTreeProps = {
    projet: 'p',
    selection: null,
    onSelect: vi.fn(),
    onGoTo: vi.fn(),
    onAdd: vi.fn(),
    ouverture: null,
    kinds: {
      terrain: { records: [terrain('t1', 'North bank'), terrain('t2', 'South bank', false)], toggle: vi.fn() },
      measurement: { records: [measure('m1'), measure('m2', false)], toggle: vi.fn() },
    },
    siteFolders: [folder('f', 'Wrecks')],
    siteFiled: new Map([['measurement:m1', 'f']]),
    ...over,
  };
  const view = render(createElement('div', { className: 'panel-body' }, createElement(SiteTree, props)));
  return { props, view, rerender: (next: Partial<SiteTreeProps>) => view.rerender(createElement('div', { className: 'panel-body' }, createElement(SiteTree, { ...props, ...next }))) };
}

const row = (name: string | RegExp) => screen.getByRole('treeitem', { name });

beforeEach(() => {
  localStorage.clear();
  forgetCollapseCache();
});
afterEach(cleanup);

describe('the site list', () => {
  it('speaks its rows: levels, set sizes, counts, hidden states', () => {
    mount();
    const tree = screen.getByRole('tree', { name: 'Site' });
    expect(tree.getAttribute('aria-multiselectable')).toBeNull();
    const cases: [string | RegExp, string, string, string][] = [
      ['Wrecks, 1 item', '1', '1', '3'],
      ['Distance 1, 240 m', '2', '1', '1'],
      ['Terrains, 2 items, some hidden', '1', '2', '3'],
      ['North bank, 12 m, 48,213 points', '2', '1', '2'],
      ['South bank, 12 m, 48,213 points, hidden', '2', '2', '2'],
      ['Measurements, 1 item, hidden', '1', '3', '3'],
    ];
    for (const [name, level, pos, size] of cases) {
      const item = row(name);
      expect([item.getAttribute('aria-level'), item.getAttribute('aria-posinset'), item.getAttribute('aria-setsize')], String(name)).toEqual([level, pos, size]);
    }
    expect(row(/^Terrains/).getAttribute('aria-expanded')).toBe('true');
    expect(row(/^North bank/).getAttribute('aria-selected')).toBe('false');
  });

  it('titles the eyes "Hide", "Show" and "Some hidden", and dims a family switched off', () => {
    const { rerender } = mount({ terrainsVisible: true, onTerrainsVisible: vi.fn() });
    const eye = (name: RegExp) => within(row(name)).getByRole('button', { name: /^(Hide|Show)/ });
    expect([eye(/^North bank/).title, eye(/^South bank/).title, eye(/^Terrains/).title, eye(/^Wrecks/).title]).toEqual(['Hide', 'Show', 'Some hidden', 'Hide']);
    expect(eye(/^Terrains/).getAttribute('aria-label')).toBe('Show all terrains');
    rerender({ terrainsVisible: false, onTerrainsVisible: vi.fn() });
    expect(eye(/^Terrains/).title).toBe('Show');
    expect(row(/^North bank/).getAttribute('data-eteinte')).toBe('oui');
  });

  it('selects at the press, ignores the click that follows, goes to on a double click', () => {
    const { props } = mount();
    const north = row(/^North bank/);
    fireEvent.pointerDown(north, { button: 0 });
    fireEvent.click(north);
    expect(props.onSelect).toHaveBeenCalledTimes(1);
    expect(props.onSelect).toHaveBeenCalledWith({ type: 'terrain', id: 't1' }, false);
    fireEvent.click(north);
    expect(props.onSelect).toHaveBeenCalledTimes(2);
    fireEvent.doubleClick(north);
    expect(props.onGoTo).toHaveBeenCalledWith({ type: 'terrain', id: 't1' });
  });

  it('folds a header on a click and stores it for the project', () => {
    mount();
    fireEvent.click(row(/^Terrains/));
    expect(row(/^Terrains/).getAttribute('aria-expanded')).toBe('false');
    expect(screen.queryByRole('treeitem', { name: /^North bank/ })).toBeNull();
    expect(JSON.parse(localStorage.getItem('velmora.site.replis.p')!)).toEqual({ terrains: true });
  });

  it('expands and collapses everything, the search\'s own closings forgotten', async () => {
    mount();
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search the site' }), { target: { value: 'bank' } });
    await waitFor(() => expect(screen.queryByRole('treeitem', { name: /^Measurements/ })).toBeNull());
    fireEvent.click(row(/^Terrains/));
    expect(row(/^Terrains/).getAttribute('aria-expanded')).toBe('false');
    act(() => expandAll('p', ['terrains', 'measurements', 'dossier/f']));
    expect(row(/^Terrains/).getAttribute('aria-expanded')).toBe('true');
    fireEvent.change(screen.getByRole('searchbox', { name: 'Search the site' }), { target: { value: '' } });
    act(() => collapseAll('p', ['terrains', 'measurements', 'dossier/f']));
    expect((await screen.findAllByRole('treeitem')).map((el) => el.getAttribute('aria-expanded'))).toEqual(['false', 'false', 'false']);
  });

  it('toggles an item through its eye and a family through its header', () => {
    const onTerrainsVisible = vi.fn();
    const { props } = mount({ terrainsVisible: true, onTerrainsVisible });
    fireEvent.click(within(row(/^South bank/)).getByRole('button', { name: 'Show South bank' }));
    expect(props.kinds.terrain!.toggle).toHaveBeenCalledWith('t2', true);
    fireEvent.click(within(row(/^Terrains/)).getByRole('button', { name: 'Show all terrains' }));
    expect(onTerrainsVisible).toHaveBeenCalledWith(false);
  });

  it('hides a family through the bulk handler when there is one, the surrounding seabed with the terrains', () => {
    const onItemsVisible = vi.fn();
    const onContexteVisible = vi.fn();
    mount({
      kinds: { terrain: { records: [terrain('t1', 'North bank')], toggle: vi.fn() } },
      siteFiled: new Map(),
      contexte: 'ready',
      contexteVisible: true,
      onContexteVisible,
      terrainsVisible: true,
      onTerrainsVisible: vi.fn(),
      onItemsVisible,
    });
    fireEvent.click(within(row(/^Terrains/)).getByRole('button', { name: /all terrains$/ }));
    expect(onItemsVisible).toHaveBeenCalledWith([{ kind: 'terrain', id: 't1' }], false);
    expect(onContexteVisible).toHaveBeenCalledWith(false);
  });

  it('adds through a family "+" only when the window can', () => {
    const { props } = mount({ ajoutPossible: (key) => key === 'terrain' });
    fireEvent.click(within(row(/^Terrains/)).getByRole('button', { name: 'Add to Terrains' }));
    expect(props.onAdd).toHaveBeenCalledWith('terrain');
    expect(within(row(/^Measurements/)).queryByRole('button', { name: /^Add/ })).toBeNull();
  });

  it('narrows to what matches and says when nothing does', async () => {
    mount();
    const field = screen.getByRole('searchbox', { name: 'Search the site' });
    fireEvent.change(field, { target: { value: 'north' } });
    await screen.findByRole('treeitem', { name: /^Terrains, 1 of 2 items/ });
    expect(screen.queryByRole('treeitem', { name: /^South bank/ })).toBeNull();
    fireEvent.change(field, { target: { value: 'zzz' } });
    await screen.findByText('No match for “zzz”');
    fireEvent.click(screen.getByText('Clear search', { selector: '.site-lien' }));
    expect((screen.getByRole('searchbox') as HTMLInputElement).value).toBe('');
    expect(field.isConnected).toBe(true);
  });

  it('opens with "Start with a terrain", or "Opening project…" while it opens', () => {
    const { props, rerender } = mount({ kinds: {}, siteFolders: [] });
    fireEvent.click(screen.getByRole('button', { name: 'Import a terrain…' }));
    expect(props.onAdd).toHaveBeenCalledWith('terrain');
    rerender({ kinds: {}, siteFolders: [], ouverture: 'chargement' });
    expect(screen.getByText('Opening project…')).toBeTruthy();
    expect(screen.queryByText('Start with a terrain')).toBeNull();
  });
});

describe('the search field', () => {
  const ctrlF = () => fireEvent.keyDown(window, { key: 'f', ctrlKey: true });

  it.each([
    ['a modal dialog is open', () => document.body.insertAdjacentHTML('beforeend', '<div class="modal-backdrop"></div>')],
    ['the cockpit is shown', () => document.body.insertAdjacentHTML('beforeend', '<main class="viewport" data-cockpit="oui"></main>')],
    ['the panel is folded', () => document.querySelector('.panel-body')!.setAttribute('hidden', '')],
  ])('ignores Ctrl+F while %s', (_name, arrange) => {
    mount();
    arrange();
    ctrlF();
    expect(document.activeElement?.getAttribute('aria-label')).not.toBe('Search the site');
    document.querySelectorAll('.modal-backdrop, main.viewport').forEach((el) => el.remove());
  });

  it('takes Ctrl+F, then Escape clears it and ArrowDown goes back to the list', async () => {
    mount();
    fireEvent.keyDown(window, { key: 'f', ctrlKey: true, shiftKey: true });
    expect(document.activeElement?.tagName).not.toBe('INPUT');
    ctrlF();
    const field = screen.getByRole('searchbox', { name: 'Search the site' }) as HTMLInputElement;
    expect(document.activeElement).toBe(field);
    fireEvent.change(field, { target: { value: 'bank' } });
    await act(async () => {
      fireEvent.keyDown(field, { key: 'Escape' });
      await new Promise((done) => requestAnimationFrame(done));
    });
    expect(field.value).toBe('');
    expect(document.activeElement?.getAttribute('role')).toBe('treeitem');
    field.focus();
    await act(async () => {
      fireEvent.keyDown(field, { key: 'ArrowDown' });
      await new Promise((done) => requestAnimationFrame(done));
    });
    expect(document.activeElement?.getAttribute('role')).toBe('treeitem');
  });
});
