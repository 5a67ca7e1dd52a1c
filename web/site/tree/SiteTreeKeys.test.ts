import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Measurement } from '../../terrain';
import type { SiteFolder } from '../folders/types';
import type { SiteTerrainRecord } from '../kinds/siteKindProps';
import { forgetCollapseCache } from '../rows/collapseState';
import { SiteTree, type SiteTreeProps } from './SiteTree';

const folder = (id: string, name: string): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId: null, name, sortOrder: 0, createdAt: '', updatedAt: '' });
const terrain = (id: string, name: string): SiteTerrainRecord => ({ id, name, visible: true, mesh: { resolutionMeters: 12, pointCount: 10 } });
const measure = (id: string) => ({ id, type: 'distance', createdAt: id, layerId: 't1', visible: true, points: [], result: { horizontalMeters: 240 } }) as unknown as Measurement;

function mount(over: Partial<SiteTreeProps> = {}) {
  const props: SiteTreeProps = {
    projet: 'p',
    selection: null,
    onSelect: vi.fn(),
    onGoTo: vi.fn(),
    ouverture: null,
    kinds: {
      terrain: { records: [terrain('t1', 'Bravo bank'), terrain('t2', 'Beacon'), terrain('t3', 'Brine')], toggle: vi.fn(), askDelete: vi.fn() },
      measurement: { records: [measure('m1')], toggle: vi.fn() },
    },
    siteFolders: [folder('f', 'Wrecks')],
    siteFiled: new Map([['measurement:m1', 'f']]),
    onSiteFolderCreate: vi.fn(),
    ...over,
  };
  const view = render(createElement(SiteTree, props));
  return { props, rerender: (next: Partial<SiteTreeProps>) => view.rerender(createElement(SiteTree, { ...props, ...next })) };
}

const row = (name: string | RegExp) => screen.getByRole('treeitem', { name });
const focused = () => (document.activeElement as HTMLElement | null)?.getAttribute('aria-label');
async function key(target: Element, key: string, mods: Partial<KeyboardEventInit> = {}) {
  const event = fireEvent.keyDown(target, { key, ...mods });
  await act(async () => {
    await new Promise((resolve) => setTimeout(resolve, 0));
  });
  return event;
}
async function keys(...presses: string[]) {
  for (const press of presses) await key(document.activeElement!, press);
}

beforeEach(() => {
  localStorage.clear();
  forgetCollapseCache();
});
afterEach(cleanup);

describe('the list from the keyboard', () => {
  it('walks, opens, closes and climbs the rows', async () => {
    const { props } = mount();
    row(/^Wrecks/).focus();
    await keys('ArrowDown');
    expect(focused()).toMatch(/^Distance 1/);
    expect(props.onSelect).toHaveBeenLastCalledWith({ type: 'measurement', id: 'm1' }, false);
    await keys('ArrowLeft');
    expect(focused()).toMatch(/^Wrecks/);
    await keys('ArrowLeft');
    expect(row(/^Wrecks/).getAttribute('aria-expanded')).toBe('false');
    await keys('ArrowRight');
    expect(row(/^Wrecks/).getAttribute('aria-expanded')).toBe('true');
    await keys('ArrowRight');
    expect(focused()).toMatch(/^Distance 1/);
    await keys('End');
    expect(focused()).toMatch(/^Brine/);
    await keys('Home');
    expect(focused()).toMatch(/^Wrecks/);
  });

  it('goes to an item with Enter and asks before deleting it', async () => {
    const { props } = mount();
    row(/^Beacon/).focus();
    await keys('Enter', 'Delete');
    expect(props.onGoTo).toHaveBeenCalledWith({ type: 'terrain', id: 't2' });
    expect(props.kinds.terrain!.askDelete).toHaveBeenCalledWith('t2');
    // A measurement's kind has no asking delete here and no bulk handler: the key is left alone.
    row(/^Distance 1/).focus();
    const event = await key(row(/^Distance 1/), 'Delete');
    expect(event).toBe(true);
  });

  it('finds rows by typing, cycling on a repeated letter, and leaves s to the viewer', async () => {
    vi.useFakeTimers({ toFake: ['performance'] });
    try {
      mount();
      row(/^Wrecks/).focus();
      await keys('b');
      expect(focused()).toMatch(/^Bravo/);
      await keys('b');
      expect(focused()).toMatch(/^Beacon/);
      vi.advanceTimersByTime(600);
      await keys('b', 'r');
      expect(focused()).toMatch(/^Brine/);
      const event = await key(document.activeElement!, 's');
      expect(event).toBe(true);
      expect(focused()).toMatch(/^Brine/);
    } finally {
      vi.useRealTimers();
    }
  });

  it('hands Escape on to the window when there is nothing to clear', async () => {
    mount();
    const seen = vi.fn();
    window.addEventListener('keydown', seen);
    row(/^Beacon/).focus();
    await keys('Escape', 'ArrowDown');
    window.removeEventListener('keydown', seen);
    expect(seen.mock.calls.map(([event]) => (event as KeyboardEvent).key)).toEqual(['Escape']);
  });

  it('chooses with Ctrl and Shift clicks, and Ctrl+A takes the block then everything', async () => {
    const onSiteChoice = vi.fn();
    const { rerender } = mount({ onSiteChoice });
    fireEvent.click(row(/^Bravo/));
    fireEvent.click(row(/^Brine/), { shiftKey: true });
    expect(onSiteChoice).toHaveBeenLastCalledWith(['terrain:t1', 'terrain:t2', 'terrain:t3']);
    rerender({ onSiteChoice, choice: ['terrain:t1', 'terrain:t3'] });
    expect(row(/^Beacon/).getAttribute('aria-selected')).toBe('false');
    expect(row(/^Brine/).getAttribute('aria-selected')).toBe('true');
    row(/^Beacon/).focus();
    await keys('Escape');
    expect(onSiteChoice).toHaveBeenLastCalledWith([]);
    rerender({ onSiteChoice, choice: [] });
    await key(document.activeElement!, 'a', { ctrlKey: true });
    const block = ['terrain:t1', 'terrain:t2', 'terrain:t3'];
    expect(onSiteChoice).toHaveBeenLastCalledWith(block);
    rerender({ onSiteChoice, choice: block });
    await key(document.activeElement!, 'a', { ctrlKey: true });
    expect(onSiteChoice).toHaveBeenLastCalledWith(['measurement:m1', ...block]);
  });

  it('makes folders from the window keys, but not while a field is edited or a dialog is open', async () => {
    const { props } = mount({ selection: { type: 'terrain', id: 't2' } });
    const press = (init: KeyboardEventInit) => act(() => void window.dispatchEvent(new KeyboardEvent('keydown', { bubbles: true, cancelable: true, ...init })));
    const field = document.body.appendChild(document.createElement('input'));
    field.focus();
    press({ key: 'N', ctrlKey: true, shiftKey: true });
    press({ key: 'g', ctrlKey: true });
    field.remove();
    const dialog = document.body.appendChild(document.createElement('div'));
    dialog.className = 'modal-backdrop';
    press({ key: 'g', ctrlKey: true });
    dialog.remove();
    expect(props.onSiteFolderCreate).not.toHaveBeenCalled();
    press({ key: 'g', ctrlKey: true });
    expect(props.onSiteFolderCreate).toHaveBeenLastCalledWith({ parentId: null, refs: [{ kind: 'terrain', id: 't2' }] });
    press({ key: 'N', ctrlKey: true, shiftKey: true });
    expect(props.onSiteFolderCreate).toHaveBeenLastCalledWith({ parentId: null, refs: [] });
  });
});
