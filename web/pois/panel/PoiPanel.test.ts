import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { SiteFolder } from '../../site/folders/index';
import type { PoiAttachment } from '../attachments/poiAttachment';
import { setPoiAbsoluteDepth } from '../store/poiPlacement';
import type { Poi } from '../store/poiRecord';
import { point } from '../testing';
import type { PoiType } from '../types/poiType';
import { PoiPanel, type PoiPanelProps } from './PoiPanel';

// The views' reads are their own tests' business; here they never answer.
vi.mock('../attachments/useAttachmentUrl', async (original) => ({
  ...(await original<typeof import('../attachments/useAttachmentUrl')>()),
  useAttachmentUrl: () => ({ state: 'loading' }),
}));

afterEach(cleanup);

const type = (id: string, code: string, label: string, color: string, sortOrder: number, archived = false): PoiType => ({
  id, projectId: 'p', code, label, color, sortOrder, archived, createdAt: '', updatedAt: '',
});
const TYPES = [type('deb', 'DEB', 'Debris', '#f4a83b', 0), type('wrk', 'WRK', 'Wreck', '#e5484d', 1), type('old', 'OLD', 'Old', '#ffffff', 2, true)];
const folder = (id: string, name: string, parentId: string | null, sortOrder: number): SiteFolder => ({
  id, projectId: 'p', family: 'pois', parentId, name, sortOrder, createdAt: '', updatedAt: '',
});
const FOLDERS = [folder('f1', 'North', null, 0), folder('f2', 'Wall', 'f1', 0), folder('f3', 'South', null, 1)];
const attachment = (id: string, name: string, type: PoiAttachment['type']): PoiAttachment => ({
  id, poiId: 'a', type, originalFilename: name, projectPath: `projects/p/media/poi/a/${id}.bin`, mimeType: 'application/pdf', createdAt: '',
});

function handlers() {
  return {
    onToolModeChange: vi.fn(), onGoToPoi: vi.fn(), onDeletePoi: vi.fn(), onRenamePoi: vi.fn(), onCommentChange: vi.fn(),
    onColorChange: vi.fn(), onAddTag: vi.fn(), onRemoveTag: vi.fn(), onSnapToTerrain: vi.fn(), onSetOffset: vi.fn(),
    onSetDepth: vi.fn(), onAddAttachment: vi.fn(), onRemoveAttachment: vi.fn(), onClose: vi.fn(), onTypeChange: vi.fn(),
    onFolderChange: vi.fn(), onNewFolder: vi.fn(), onStatusChange: vi.fn(),
  };
}

function show(props: Partial<PoiPanelProps> = {}) {
  const h = handlers();
  const pois = [point('a', { name: 'Anchor' }), point('b')];
  const all: PoiPanelProps = { open: true, pois, selectedPoiId: 'a', toolMode: 'select', attachments: [], types: TYPES, folders: FOLDERS, ...h, ...props };
  const view = render(createElement(PoiPanel, all));
  return { ...h, rerender: (p: Partial<PoiPanelProps>) => view.rerender(createElement(PoiPanel, { ...all, ...p })) };
}
const field = (name: string) => screen.getByRole('textbox', { name });
const pressedSwatches = () => screen.queryAllByRole('button', { pressed: true }).map((b) => b.getAttribute('aria-label'));

describe('PoiPanel', () => {
  it.each([
    ['adding', { toolMode: 'add' as const, selectedPoiId: null }, 'Click the terrain to place a point there.', null],
    ['an empty project', { pois: [], selectedPoiId: null }, null, 'No points of interest yet'],
    ['no selection', { selectedPoiId: null }, null, 'No point selected'],
    ['a stale selection', { selectedPoiId: 'gone' }, null, 'No point selected'],
  ])('shows %s', (_, props, hint, empty) => {
    const { onToolModeChange } = show(props);
    expect(screen.getByText('Points of interest')).toBeTruthy();
    expect(screen.queryByText('Click the terrain to place a point there.') !== null).toBe(hint !== null);
    expect(screen.queryByText(empty ?? '∅') !== null).toBe(empty !== null);
    expect(screen.queryByRole('textbox', { name: 'Name' })).toBeNull();
    if (hint) {
      fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
      expect(onToolModeChange).toHaveBeenCalledWith('select');
    }
  });

  it('offers Appearance only without a type, seven swatches pressed by the point’s own colour', () => {
    const typed = point('a', { typeId: 'deb', color: '#3fb950' });
    const { rerender } = show({ pois: [typed] });
    expect(screen.queryByText('Appearance')).toBeNull();
    expect(screen.getByRole('button', { name: 'Type: DEB · Debris' })).toBeTruthy();
    rerender({ pois: [{ ...typed, typeId: null }] });
    expect(screen.getByText('Appearance')).toBeTruthy();
    expect(pressedSwatches()).toEqual(['Green']);
    const names = [...document.querySelectorAll('.poi-nuance')].map((b) => b.getAttribute('aria-label'));
    expect(names).toEqual(['Red', 'Orange', 'Yellow', 'Green', 'Blue', 'Purple', 'White']);
    rerender({ pois: [{ ...typed, typeId: null, color: '#a3acb9' }] });
    expect(pressedSwatches()).toEqual([]);
    expect(screen.getByLabelText('Custom colour').getAttribute('title')).toBe('Custom colour');
  });

  it('holds a typed depth until Enter, drops it on Escape, and reads the new mode', () => {
    const h = handlers();
    function Live() {
      const [poi, setPoi] = useState<Poi>(point('a', { verticalMode: 'terrain', elevation: -40, terrainElevation: -40 }));
      return createElement(PoiPanel, {
        open: true, pois: [poi], selectedPoiId: 'a', toolMode: 'select', attachments: [], ...h,
        onSetDepth: (p: Poi, metres: number) => {
          h.onSetDepth(p, metres);
          setPoi(setPoiAbsoluteDepth(p, metres));
        },
      });
    }
    render(createElement(Live));
    const depth = field('Depth');
    expect(screen.getByText('Snapped to terrain')).toBeTruthy();
    expect(screen.queryByRole('button', { name: 'Snap to terrain' })).toBeNull();
    fireEvent.change(depth, { target: { value: '12.34' } });
    fireEvent.keyDown(depth, { key: 'Escape' });
    expect((depth as HTMLInputElement).value).toBe('40');
    expect(h.onSetDepth).not.toHaveBeenCalled();
    fireEvent.change(depth, { target: { value: '12.34' } });
    fireEvent.keyDown(depth, { key: 'Enter' });
    expect(h.onSetDepth).toHaveBeenCalledTimes(1);
    expect(h.onSetDepth.mock.calls[0][1]).toBe(12.34);
    expect(screen.getByText('Absolute depth')).toBeTruthy();
    expect(screen.getByText('Seabed 40.0 m')).toBeTruthy();
    expect(screen.getByText('27.7 m')).toBeTruthy();
    expect(screen.getByRole('button', { name: 'Snap to terrain' })).toBeTruthy();
  });

  it.each([
    ['an unsampled seabed', null, 'No seabed under this point', 'N/A'],
    ['a seabed', -52.25, 'Seabed 52.3 m', '12.3 m'],
  ])('reads %s under an absolute point', (_, terrainElevation, seabed, altitude) => {
    show({ pois: [point('a', { verticalMode: 'absolute', elevation: -40, terrainElevation, latitude: 43.123456789, longitude: -5.5 })] });
    expect(screen.getByText(seabed)).toBeTruthy();
    expect(screen.getByText(altitude)).toBeTruthy();
    expect(screen.getByText('43.123457°')).toBeTruthy();
    expect(screen.getByText('-5.500000°')).toBeTruthy();
  });

  it('adds a known tag in its written form once, clearing the field either way', () => {
    const { onAddTag, rerender } = show({ knownTags: ['Coral', 'Wreck'] });
    const tag = screen.getByLabelText('New tag');
    fireEvent.change(tag, { target: { value: '  coral ' } });
    fireEvent.keyDown(tag, { key: 'Enter' });
    expect(onAddTag).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }), 'Coral');
    expect((tag as HTMLInputElement).value).toBe('');
    rerender({ pois: [point('a', { tags: ['Coral'] })] });
    fireEvent.change(tag, { target: { value: 'coral' } });
    fireEvent.click(screen.getByRole('button', { name: 'Add' }));
    expect(onAddTag).toHaveBeenCalledTimes(1);
    expect((tag as HTMLInputElement).value).toBe('');
    fireEvent.click(screen.getByRole('button', { name: 'Remove tag Coral' }));
  });

  it('clears the pressed status on a second click', () => {
    const { onStatusChange } = show({ pois: [point('a', { status: 'confirmed' })] });
    const group = screen.getByRole('group', { name: 'Status' });
    const confirmed = within(group).getByRole('button', { name: 'Confirmed' });
    expect(confirmed.getAttribute('aria-pressed')).toBe('true');
    expect(confirmed.title).toBe('Click again to clear the status');
    expect(within(group).getByRole('button', { name: 'To review' }).title).toBe('');
    fireEvent.click(confirmed);
    fireEvent.click(within(group).getByRole('button', { name: 'To review' }));
    expect(onStatusChange.mock.calls.map((c) => c[1])).toEqual([null, 'review']);
  });

  it('opens a picker from the keyboard, types ahead, chooses with Enter and gives focus back', () => {
    const { onTypeChange } = show();
    const button = screen.getByRole('button', { name: 'Type: No type' });
    button.focus();
    fireEvent.keyDown(button, { key: 'ArrowDown' });
    const list = screen.getByRole('listbox', { name: 'Type' });
    expect(document.activeElement).toBe(list);
    const rows = within(list).getAllByRole('option');
    expect(rows.map((r) => r.textContent)).toEqual(['DEB · Debris1', 'WRK · Wreck2', 'No type0']);
    expect(rows.map((r) => r.getAttribute('aria-selected'))).toEqual(['false', 'false', 'true']);
    fireEvent.keyDown(list, { key: 'w' });
    fireEvent.keyDown(list, { key: 'Enter' });
    expect(onTypeChange).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }), 'wrk');
    expect(screen.queryByRole('listbox')).toBeNull();
    expect(document.activeElement).toBe(button);
  });

  it('lists folders with their subfolders in, and files a point nowhere', () => {
    const { onFolderChange } = show({ pois: [point('a', { folderId: 'f2' })] });
    const button = screen.getByRole('button', { name: 'Folder: North / Wall' });
    fireEvent.click(button);
    const rows = within(screen.getByRole('listbox', { name: 'Folder' })).getAllByRole('option');
    expect(rows.map((r) => [r.textContent, r.classList.contains('poi-picker-option-sub'), r.getAttribute('aria-selected')])).toEqual([
      ['North', false, 'false'], ['Wall', true, 'true'], ['South', false, 'false'], ['Not filed', false, 'false'], ['New folder…', false, 'false'],
    ]);
    fireEvent.click(rows[3]);
    expect(onFolderChange).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }), null);
  });

  it.each([
    ['without', undefined, ['DEB · Debris', 'WRK · Wreck', 'No type']],
    ['with', vi.fn(), ['DEB · Debris', 'WRK · Wreck', 'No type', 'Point types…']],
  ])('lists "Point types…" %s its callback', (_, onEditTypes, labels) => {
    const { onTypeChange } = show({ onEditTypes, pois: [point('a', { typeId: 'deb' })] });
    fireEvent.click(screen.getByRole('button', { name: 'Type: DEB · Debris' }));
    const rows = within(screen.getByRole('listbox')).getAllByRole('option');
    expect(rows.map((r) => r.querySelector('.poi-picker-option-label')!.textContent)).toEqual(labels);
    if (onEditTypes) {
      expect(rows[3].getAttribute('aria-selected')).toBe('false');
      fireEvent.click(rows[3]);
      expect(onEditTypes).toHaveBeenCalledTimes(1);
      expect(onTypeChange).not.toHaveBeenCalled();
    }
  });

  const openNewFolder = () => {
    fireEvent.click(screen.getByRole('button', { name: 'Folder: Not filed' }));
    fireEvent.click(screen.getByRole('option', { name: 'New folder…' }));
    const input = field('New folder name');
    expect(document.activeElement).toBe(input);
    return input;
  };

  it.each([
    ['Enter then leaving', (input: HTMLElement) => (fireEvent.keyDown(input, { key: 'Enter' }), fireEvent.blur(input)), [['Dive  site 2 ']], 'Dive site 2'],
    ['leaving', (input: HTMLElement) => fireEvent.blur(input), [['Dive  site 2 ']], 'Dive site 2'],
    ['Escape', (input: HTMLElement) => (fireEvent.keyDown(input, { key: 'Escape' }), fireEvent.blur(input)), [], null],
  ])('makes the new folder at most once on %s', (_, finish, _typed, made) => {
    const { onNewFolder } = show();
    const input = openNewFolder();
    fireEvent.change(input, { target: { value: 'Dive  site 2 ' } });
    finish(input);
    expect(onNewFolder.mock.calls.map((c) => c[1])).toEqual(made === null ? [] : [made]);
    expect(screen.queryByRole('textbox', { name: 'New folder name' })).toBeNull();
  });

  it('drops a pending new folder and an open viewer when another point is chosen', () => {
    const { onNewFolder, rerender } = show({ attachments: [attachment('m1', 'survey.pdf', 'document')] });
    fireEvent.click(screen.getByTitle('View survey.pdf'));
    expect(screen.getByRole('dialog', { name: 'survey.pdf' })).toBeTruthy();
    openNewFolder();
    act(() => rerender({ selectedPoiId: 'b', attachments: [attachment('m1', 'survey.pdf', 'document')] }));
    expect(screen.queryByRole('textbox', { name: 'New folder name' })).toBeNull();
    expect(screen.queryByRole('dialog', { name: 'survey.pdf' })).toBeNull();
    expect(onNewFolder).not.toHaveBeenCalled();
  });

  it('shows the media, takes exactly the accepted types, and closes the viewer of a removed attachment', () => {
    const files = [attachment('m1', 'survey.pdf', 'document'), attachment('m2', 'clip.mp4', 'video')];
    const { onAddAttachment, onRemoveAttachment, rerender } = show({ attachments: files });
    const input = screen.getByTestId('poi-media-input') as HTMLInputElement;
    expect(input.accept.split(',').sort()).toEqual(
      ['application/pdf', 'image/jpeg', 'image/png', 'image/webp', 'video/mp4', 'video/quicktime', 'video/webm'],
    );
    const file = new File(['x'], 'reef.jpg', { type: 'image/jpeg' });
    fireEvent.change(input, { target: { files: [file] } });
    expect(onAddAttachment).toHaveBeenCalledWith(expect.objectContaining({ id: 'a' }), file);
    expect(input.value).toBe('');
    fireEvent.click(screen.getByRole('button', { name: 'Remove clip.mp4' }));
    expect(onRemoveAttachment).toHaveBeenCalledWith(files[1]);
    fireEvent.click(screen.getByTitle('View clip.mp4'));
    expect(screen.getByRole('dialog', { name: 'clip.mp4' })).toBeTruthy();
    rerender({ attachments: [files[0]] });
    expect(screen.queryByRole('dialog', { name: 'clip.mp4' })).toBeNull();
    rerender({ attachments: [] });
    expect(screen.getByText('No photos, videos or PDFs attached.')).toBeTruthy();
  });

  it('hands every keystroke of the name and the comment on, and the actions', () => {
    const h = show({ provenance: 'Dropped 5 Mar 14:07 · Dive 03 · ROV 1' });
    fireEvent.change(field('Name'), { target: { value: 'Anchor 2' } });
    fireEvent.change(screen.getByPlaceholderText('Notes about this location…'), { target: { value: 'Chain' } });
    fireEvent.click(screen.getByRole('button', { name: 'Go to' }));
    fireEvent.click(screen.getByRole('button', { name: 'Delete point' }));
    fireEvent.click(screen.getByRole('button', { name: 'Close' }));
    expect(h.onRenamePoi.mock.calls[0][1]).toBe('Anchor 2');
    expect(h.onCommentChange.mock.calls[0][1]).toBe('Chain');
    expect([h.onGoToPoi.mock.calls[0][0], h.onDeletePoi.mock.calls[0][0], h.onClose.mock.calls.length]).toEqual(['a', 'a', 1]);
    expect(screen.getByText('Dropped 5 Mar 14:07 · Dive 03 · ROV 1')).toBeTruthy();
    expect(screen.getByTitle('Anchor').textContent).toBe('Anchor');
  });
});
