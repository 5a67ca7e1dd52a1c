import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SiteFolder } from '../folders/types';
import type { SiteTerrainRecord } from '../kinds/siteKindProps';
import { forgetCollapseCache } from '../rows/collapseState';
import { SiteTree, type SiteTreeProps } from './SiteTree';

const folder = (id: string, name: string): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId: null, name, sortOrder: 0, createdAt: '', updatedAt: '' });
const terrain = (id: string, name: string): SiteTerrainRecord => ({ id, name, visible: true, mesh: { resolutionMeters: 12, pointCount: 10 } });

function mount(over: Partial<SiteTreeProps> = {}) {
  const props: SiteTreeProps = {
    projet: 'p',
    selection: null,
    onSelect: vi.fn(),
    ouverture: null,
    kinds: { terrain: { records: [terrain('t1', 'North bank')], rename: vi.fn() } },
    siteFolders: [folder('f', 'Wrecks'), folder('g', 'Pipes')],
    siteFiled: new Map(),
    onSiteFolderRename: vi.fn(),
    onSiteFolderDelete: vi.fn(),
    ...over,
  };
  const view = render(createElement(SiteTree, props));
  return { props, rerender: (next: Partial<SiteTreeProps>) => view.rerender(createElement(SiteTree, { ...props, ...next })) };
}

const row = (name: string | RegExp) => screen.getByRole('treeitem', { name });
const field = () => screen.getByRole('textbox', { name: /^Rename/ }) as HTMLInputElement;
const settle = () => act(async () => void (await new Promise((resolve) => setTimeout(resolve, 0))));

beforeEach(() => {
  localStorage.clear();
  forgetCollapseCache();
  vi.spyOn(document, 'hasFocus').mockReturnValue(true);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('renaming in the list', () => {
  it('renames an item with F2, collapsing whitespace, and gives the focus back to the row', async () => {
    const { props } = mount();
    row(/^North bank/).focus();
    fireEvent.keyDown(row(/^North bank/), { key: 'F2' });
    expect(field().value).toBe('North bank');
    expect(field().maxLength).toBe(120);
    fireEvent.change(field(), { target: { value: '  East   ridge ' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    await settle();
    expect(props.kinds.terrain!.rename).toHaveBeenCalledWith('t1', 'East ridge');
    expect(screen.queryByRole('textbox', { name: /^Rename/ })).toBeNull();
    expect(document.activeElement).toBe(row(/^North bank/));
  });

  it.each([['', 'empty'], ['North  bank', 'unchanged']])('changes nothing for a name left %s', async (text) => {
    const { props } = mount();
    row(/^North bank/).focus();
    fireEvent.keyDown(row(/^North bank/), { key: 'F2' });
    fireEvent.change(field(), { target: { value: text } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(props.kinds.terrain!.rename).not.toHaveBeenCalled();
  });

  it('refuses a folder name a sibling has and keeps the field open', async () => {
    const { props } = mount();
    row(/^Wrecks/).focus();
    fireEvent.keyDown(row(/^Wrecks/), { key: 'F2' });
    fireEvent.change(field(), { target: { value: ' pipes ' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('A folder named “pipes” already exists.');
    expect(field()).toBeTruthy();
    expect(props.onSiteFolderRename).not.toHaveBeenCalled();
    fireEvent.change(field(), { target: { value: 'Wreck sites' } });
    fireEvent.keyDown(field(), { key: 'Enter' });
    expect(props.onSiteFolderRename).toHaveBeenCalledWith('f', 'Wreck sites');
  });

  it('commits on leaving only while the window has focus', () => {
    const { props } = mount();
    row(/^Wrecks/).focus();
    fireEvent.keyDown(row(/^Wrecks/), { key: 'F2' });
    fireEvent.change(field(), { target: { value: 'Elsewhere' } });
    vi.mocked(document.hasFocus).mockReturnValue(false);
    fireEvent.blur(field());
    expect(props.onSiteFolderRename).not.toHaveBeenCalled();
    vi.mocked(document.hasFocus).mockReturnValue(true);
    fireEvent.blur(field());
    expect(props.onSiteFolderRename).toHaveBeenCalledWith('f', 'Elsewhere');
  });

  it.each([
    ['Escape', 'removes it again', true],
    ['Enter', 'keeps it under the proposed name', false],
  ])('names a new folder at once; %s %s', async (key, _what, removed) => {
    const onSiteFolderCreate = vi.fn(async () => 'n');
    const { props, rerender } = mount({ onSiteFolderCreate });
    row(/^Wrecks/).focus();
    fireEvent.keyDown(row(/^Wrecks/), { key: 'N', ctrlKey: true, shiftKey: true });
    expect(onSiteFolderCreate).toHaveBeenCalledWith({ parentId: null, refs: [] });
    await settle();
    rerender({ onSiteFolderCreate, siteFolders: [...props.siteFolders!, folder('n', 'Folder 1')] });
    await settle();
    expect(field().value).toBe('Folder 1');
    fireEvent.keyDown(field(), { key });
    await settle();
    expect(screen.queryByRole('textbox', { name: /^Rename/ })).toBeNull();
    if (removed) expect(props.onSiteFolderDelete).toHaveBeenCalledWith('n');
    else expect(props.onSiteFolderDelete).not.toHaveBeenCalled();
    expect(props.onSiteFolderRename).not.toHaveBeenCalled();
  });
  it('names a folder made with the selection (Ctrl+G) and keeps it, with what it holds, when the name is let go', async () => {
    const onSiteFolderCreate = vi.fn(async () => 'n');
    const { props, rerender } = mount({ onSiteFolderCreate, selection: { type: 'terrain', id: 't1' } });
    row(/^North bank/).focus();
    fireEvent.keyDown(row(/^North bank/), { key: 'g', ctrlKey: true });
    expect(onSiteFolderCreate).toHaveBeenCalledWith({ parentId: null, refs: [{ kind: 'terrain', id: 't1' }] });
    await settle();
    rerender({ onSiteFolderCreate, siteFolders: [...props.siteFolders!, folder('n', 'Folder 1')], siteFiled: new Map([['terrain:t1', 'n']]) });
    await settle();
    expect(field().value).toBe('Folder 1');
    fireEvent.keyDown(field(), { key: 'Escape' });
    await settle();
    expect(screen.queryByRole('textbox', { name: /^Rename/ })).toBeNull();
    expect(props.onSiteFolderDelete).not.toHaveBeenCalled();
  });
});

describe('the add menu\'s new folder', () => {
  it('reaches the list only while it can make folders', async () => {
    const { currentNewFolder } = await import('../addMenu/folderCreation');
    const onSiteFolderCreate = vi.fn(async () => 'n');
    const { rerender } = mount({ onSiteFolderCreate });
    currentNewFolder()?.();
    expect(onSiteFolderCreate).toHaveBeenCalledWith({ parentId: null, refs: [] });
    rerender({ onSiteFolderCreate: undefined });
    expect(currentNewFolder()).toBeNull();
  });
});
