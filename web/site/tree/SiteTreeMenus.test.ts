import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Poi } from '../../pois';
import type { SiteFolder } from '../folders/types';
import type { SiteTerrainRecord } from '../kinds/siteKindProps';
import { forgetCollapseCache } from '../rows/collapseState';
import { SiteTree, type SiteTreeProps } from './SiteTree';

const folder = (id: string, name: string): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId: null, name, sortOrder: 0, createdAt: '', updatedAt: '' });
const poi = (id: string, name: string, folderId: string | null): Poi => ({
  id, projectId: 'p', name, comment: '', latitude: 43, longitude: 5, elevation: -42, terrainElevation: null, verticalMode: 'absolute',
  verticalOffset: 0, sourceDatasetId: 't1', tags: [], color: '#3b82f6', visible: true, createdAt: '2026-03-04T10:00:00Z', updatedAt: '',
  folderId, typeId: null, status: null, vehicleId: null, recordedAt: null, origin: null,
});
const terrain = (id: string, name: string): SiteTerrainRecord => ({ id, name, visible: true, mesh: { resolutionMeters: 12, pointCount: 10 } });

function mount(over: Partial<SiteTreeProps> = {}) {
  const props: SiteTreeProps = {
    projet: 'p',
    selection: null,
    onSelect: vi.fn(),
    onGoTo: vi.fn(),
    ouverture: null,
    kinds: { terrain: { records: [terrain('t1', 'North bank')], toggle: vi.fn(), rename: vi.fn(), askDelete: vi.fn() } },
    siteFolders: [folder('f', 'Wrecks')],
    siteFiled: new Map(),
    onSiteFolderDelete: vi.fn(),
    ...over,
  };
  render(createElement(SiteTree, props));
  return props;
}

const row = (name: string | RegExp) => screen.getByRole('treeitem', { name });
const frames = () => act(async () => void (await new Promise((resolve) => setTimeout(resolve, 40))));

beforeEach(() => {
  localStorage.clear();
  forgetCollapseCache();
});
afterEach(cleanup);

describe('row menus in the list', () => {
  it('opens the item menu from the keyboard on its first entry and gives the focus back on Escape', async () => {
    const props = mount();
    const north = row(/^North bank/);
    north.focus();
    fireEvent.keyDown(north, { key: 'F10', shiftKey: true });
    await frames();
    const menu = screen.getByRole('menu', { name: 'North bank' });
    expect(document.activeElement?.textContent).toContain('Go to');
    fireEvent.keyDown(menu, { key: 'Escape' });
    await frames();
    expect(screen.queryByRole('menu')).toBeNull();
    expect(document.activeElement).toBe(north);
    // An entry that leaves the focus nowhere gives it back to the row too.
    fireEvent.keyDown(north, { key: 'ContextMenu' });
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /Delete…/ }));
    await frames();
    expect(props.kinds.terrain!.askDelete).toHaveBeenCalledWith('t1');
    expect(document.activeElement).toBe(north);
  });

  it('opens the folder menu at the pointer on a right click', async () => {
    const props = mount();
    fireEvent.contextMenu(row(/^Wrecks/), { clientX: 40, clientY: 50 });
    await frames();
    screen.getByRole('menu', { name: 'Folder Wrecks' });
    fireEvent.click(screen.getByRole('menuitem', { name: /Delete folder…/ }));
    expect(props.onSiteFolderDelete).toHaveBeenCalledWith('f');
  });

  it('adds into the folder, moves it among its siblings and files new points there', async () => {
    const props = mount({
      siteFolders: [folder('f', 'Wrecks'), { ...folder('g', 'Pipes'), sortOrder: 1 }],
      onFolderAdd: vi.fn(),
      onSiteFolderPlace: vi.fn(),
      onPoiTargetFolder: vi.fn(),
      poiTargetFolder: 'f',
    });
    const open = async () => {
      fireEvent.contextMenu(row(/^Wrecks/), { clientX: 40, clientY: 50 });
      await frames();
    };
    await open();
    expect(screen.getByRole('menuitem', { name: /Move up/ })).toHaveProperty('disabled', true);
    fireEvent.click(screen.getByRole('menuitem', { name: /Add to this folder/ }));
    fireEvent.click(screen.getByRole('menuitem', { name: /Import terrain…/ }));
    expect(props.onFolderAdd).toHaveBeenCalledWith('f', 'terrain');
    await open();
    fireEvent.click(screen.getByRole('menuitem', { name: /Move down/ }));
    expect(props.onSiteFolderPlace).toHaveBeenCalledWith('f', null, null);
    await open();
    // Checked already: choosing it again stops filing new points there.
    const target = screen.getByRole('menuitemcheckbox', { name: /New points go here/ });
    expect(target.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(target);
    expect(props.onPoiTargetFolder).toHaveBeenCalledWith(null);
  });

  it('hides what has no handler', async () => {
    mount();
    fireEvent.contextMenu(row(/^Wrecks/), { clientX: 40, clientY: 50 });
    await frames();
    const menu = screen.getByRole('menu', { name: 'Folder Wrecks' });
    for (const label of ['Add to this folder', 'Move up', 'Move down', 'New points go here']) expect(menu.textContent).not.toContain(label);
  });

  it('opens a family menu with its own add entry', async () => {
    const props = mount({
      onAdd: vi.fn(),
      onSiteChoice: vi.fn(),
      kinds: { terrain: { records: [terrain('t1', 'North bank'), terrain('t2', 'South bank')], toggle: vi.fn(), rename: vi.fn(), askDelete: vi.fn() } },
    });
    fireEvent.contextMenu(row(/^Terrains/), { clientX: 40, clientY: 50 });
    await frames();
    const menu = screen.getByRole('menu', { name: 'Terrains' });
    expect([...menu.querySelectorAll('.site-menu-libelle')].map((el) => el.textContent)).toEqual(['Import terrain…', 'Hide all', 'Select all']);
    fireEvent.click(screen.getByRole('menuitem', { name: /Select all/ }));
    expect(props.onSiteChoice).toHaveBeenCalledWith(['terrain:t1', 'terrain:t2']);
    fireEvent.contextMenu(row(/^Terrains/), { clientX: 40, clientY: 50 });
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /Import terrain…/ }));
    expect(props.onAdd).toHaveBeenCalledWith('terrain');
  });

  it('offers "Show all" on a family switched off while its items stay shown', async () => {
    mount({ terrainsVisible: false, onTerrainsVisible: vi.fn() });
    expect(row(/^Terrains/).getAttribute('aria-label')).toMatch(/, hidden$/);
    fireEvent.contextMenu(row(/^Terrains/), { clientX: 40, clientY: 50 });
    await frames();
    const menu = screen.getByRole('menu', { name: 'Terrains' });
    expect([...menu.querySelectorAll('.site-menu-libelle')].map((el) => el.textContent)).toEqual(['Show all']);
  });

  it('puts the list options in the panel header and gives the focus back to its button', async () => {
    const header = document.body.appendChild(document.createElement('div'));
    mount({ enteteListe: header, onSiteFolderCreate: vi.fn(() => 'n') });
    const button = screen.getByRole('button', { name: 'Site list options' });
    button.focus();
    fireEvent.click(button);
    await frames();
    const menu = screen.getByRole('menu', { name: 'Site list' });
    expect(menu.textContent).toContain('New folder');
    const empty = screen.getByRole('menuitemcheckbox', { name: /Show empty folders/ });
    expect(empty.getAttribute('aria-checked')).toBe('true');
    fireEvent.click(empty);
    await frames();
    // The only folder is empty: it leaves the list.
    expect(screen.queryByRole('treeitem', { name: /^Wrecks/ })).toBeNull();
    expect(document.activeElement).toBe(button);
    fireEvent.click(button);
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /Collapse all/ }));
    await frames();
    expect(row(/^Terrains/).getAttribute('aria-expanded')).toBe('false');
    header.remove();
  });

  it('opens the folder header buttons under them, not again within 400 ms of closing', async () => {
    let now = 1000;
    const clock = vi.spyOn(performance, 'now').mockImplementation(() => now);
    const props = mount({ onFolderAdd: vi.fn() });
    const plus = within(row(/^Wrecks/)).getByRole('button', { name: 'Add to this folder' });
    const more = within(row(/^Wrecks/)).getByRole('button', { name: 'More actions' });
    fireEvent.click(plus);
    await frames();
    fireEvent.click(within(screen.getByRole('menu', { name: 'Add to this folder' })).getByRole('menuitem', { name: /Import terrain…/ }));
    expect(props.onFolderAdd).toHaveBeenCalledWith('f', 'terrain');
    now += 100;
    fireEvent.click(plus);
    await frames();
    expect(screen.queryByRole('menu')).toBeNull();
    // The other button is not held back.
    fireEvent.click(more);
    await frames();
    fireEvent.keyDown(screen.getByRole('menu', { name: 'Folder Wrecks' }), { key: 'Escape' });
    await frames();
    now += 401;
    fireEvent.click(plus);
    await frames();
    screen.getByRole('menu', { name: 'Add to this folder' });
    clock.mockRestore();
  });

  it('acts on points: hover highlights them, the menu takes them out of their folder and exports them', async () => {
    const pois = [poi('a', 'Anchor', 'f'), poi('b', 'Bollard', null)];
    const props = mount({
      kinds: { poi: { records: pois, toggle: vi.fn() } },
      siteFiled: new Map([['poi:a', 'f']]),
      onItemsMove: vi.fn(),
      onPoiHover: vi.fn(),
      onPoisExport: vi.fn(),
    });
    const anchor = row(/^Anchor/);
    fireEvent.mouseEnter(anchor);
    fireEvent.mouseLeave(anchor);
    expect(vi.mocked(props.onPoiHover!).mock.calls).toEqual([['a'], [null]]);

    const remove = async (name: RegExp) => {
      fireEvent.contextMenu(row(name), { clientX: 40, clientY: 50 });
      await frames();
      return screen.getByRole('menu');
    };
    // An unfiled point offers no way out of a folder.
    expect((await remove(/^Bollard/)).textContent).not.toContain('Remove from folder');
    fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' });
    await frames();
    await remove(/^Anchor/);
    fireEvent.click(screen.getByRole('menuitem', { name: /Remove from folder/ }));
    expect(props.onItemsMove).toHaveBeenCalledWith([{ kind: 'poi', id: 'a' }], null);

    await remove(/^Anchor/);
    fireEvent.click(screen.getByRole('menuitem', { name: /Export/ }));
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /KML…/ }));
    expect(props.onPoisExport).toHaveBeenCalledWith(['a'], 'kml', [{ title: 'Wrecks', ids: ['a'] }]);
  });

  it('opens the folder chooser from the bar of a mixed choice', async () => {
    const props = mount({
      kinds: { terrain: { records: [terrain('t1', 'North bank'), terrain('t2', 'South bank')], toggle: vi.fn() } },
      choice: ['terrain:t1', 'terrain:t2'],
      onSiteChoice: vi.fn(),
      onItemsMove: vi.fn(),
    });
    fireEvent.click(screen.getByRole('button', { name: 'Move to' }));
    await frames();
    const chooser = screen.getByRole('dialog', { name: 'Move to a folder' });
    fireEvent.click(within(chooser).getByRole('menuitem', { name: 'Wrecks' }));
    expect(props.onItemsMove).toHaveBeenCalledWith([{ kind: 'terrain', id: 't1' }, { kind: 'terrain', id: 't2' }], 'f');
  });
  it('without the site controller, moves points through the point controller and offers no move for other items', async () => {
    const props = mount({
      kinds: { terrain: { records: [terrain('t1', 'North bank')], toggle: vi.fn() }, poi: { records: [poi('a', 'Anchor', 'f')], toggle: vi.fn() } },
      siteFiled: new Map([['poi:a', 'f']]),
      onPoisChange: vi.fn(),
    });
    fireEvent.contextMenu(row(/^North bank/), { clientX: 40, clientY: 50 });
    await frames();
    expect(screen.getByRole('menu').textContent).not.toContain('Move to');
    fireEvent.keyDown(screen.getByRole('menu'), { key: 'Escape' });
    await frames();
    fireEvent.contextMenu(row(/^Anchor/), { clientX: 40, clientY: 50 });
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /Remove from folder/ }));
    expect(props.onPoisChange).toHaveBeenCalledWith(['a'], { folderId: null });
  });

  it('frames chosen points through the point controller when the site controller is missing', async () => {
    const props = mount({
      kinds: { poi: { records: [poi('a', 'Anchor', null), poi('b', 'Bollard', null)], toggle: vi.fn() } },
      choice: ['poi:a', 'poi:b'],
      onPoisFrame: vi.fn(),
    });
    fireEvent.contextMenu(row(/^Anchor/), { clientX: 40, clientY: 50 });
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /Frame all/ }));
    expect(props.onPoisFrame).toHaveBeenCalledWith(['a', 'b']);
    expect(props.onGoTo).not.toHaveBeenCalled();
  });

  it('adds the points entries to the list options only when there are points', async () => {
    const header = document.body.appendChild(document.createElement('div'));
    const handlers = { onEditPoiTypes: vi.fn(), poiClustering: true, onPoiClustering: vi.fn(), onPoisExport: vi.fn() };
    const pois = [poi('a', 'Anchor', 'f'), poi('b', 'Bollard', null)];
    const open = async () => {
      fireEvent.click(screen.getByRole('button', { name: 'Site list options' }));
      await frames();
      return screen.getByRole('menu', { name: 'Site list' });
    };
    mount({ enteteListe: header, ...handlers, kinds: { poi: { records: [], toggle: vi.fn() } } });
    expect((await open()).textContent).not.toContain('Point types');
    cleanup();
    mount({ enteteListe: header, ...handlers, kinds: { poi: { records: pois, toggle: vi.fn() } }, siteFiled: new Map([['poi:a', 'f']]) });
    await open();
    expect(screen.getByRole('menuitemcheckbox', { name: /Group far points in 3D/ }).getAttribute('aria-checked')).toBe('true');
    fireEvent.click(screen.getByRole('menuitemcheckbox', { name: /Group far points in 3D/ }));
    expect(handlers.onPoiClustering).toHaveBeenCalledWith(false);
    await frames();
    await open();
    fireEvent.click(screen.getByRole('menuitem', { name: /Point types…/ }));
    expect(handlers.onEditPoiTypes).toHaveBeenCalledOnce();
    await frames();
    await open();
    fireEvent.click(screen.getByRole('menuitem', { name: /Export all points/ }));
    await frames();
    fireEvent.click(screen.getByRole('menuitem', { name: /GeoJSON…/ }));
    const [ids, format, groups] = handlers.onPoisExport.mock.calls[0];
    expect([ids, format]).toEqual([['a', 'b'], 'geojson']);
    expect(groups).toContainEqual({ title: 'Wrecks', ids: ['a'] });
    header.remove();
  });
});
