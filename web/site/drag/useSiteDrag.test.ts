import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Poi } from '../../pois';
import type { Measurement } from '../../terrain';
import type { SiteFolder } from '../folders/types';
import { forgetCollapseCache } from '../rows/collapseState';
import { SiteTree, type SiteTreeProps } from '../tree/SiteTree';

const folder = (id: string, name: string, sortOrder: number): SiteFolder => ({ id, projectId: 'p', family: 'site', parentId: null, name, sortOrder, createdAt: '', updatedAt: '' });
const measure = (id: string) => ({ id, type: 'distance', createdAt: id, layerId: 't1', visible: true, points: [], result: { horizontalMeters: 240 } }) as unknown as Measurement;
const poi = (id: string, name: string): Poi => ({
  id, projectId: 'p', name, comment: '', latitude: 43, longitude: 5, elevation: -42, terrainElevation: null, verticalMode: 'absolute',
  verticalOffset: 0, sourceDatasetId: 't1', tags: [], color: '#3b82f6', visible: true, createdAt: '2026-03-04T10:00:00Z', updatedAt: '',
  folderId: null, typeId: null, status: null, vehicleId: null, recordedAt: null, origin: null,
});
const terrain = { id: 't1', name: 'North bank', visible: true, mesh: { resolutionMeters: 12, pointCount: 10 } };

function mount(over: Partial<SiteTreeProps> = {}) {
  const props: SiteTreeProps = {
    projet: 'p',
    selection: null,
    onSelect: vi.fn(),
    ouverture: null,
    kinds: { terrain: { records: [terrain] }, measurement: { records: ['m1', 'm2', 'm3'].map(measure) } },
    siteFolders: [folder('f', 'Wrecks', 1), folder('g', 'Reef', 2)],
    siteFiled: new Map([['measurement:m3', 'g']]),
    onItemsMove: vi.fn(),
    onSiteFolderPlace: vi.fn(),
    onSiteFolderCreate: vi.fn(),
    ...over,
  };
  const view = render(createElement('div', { className: 'panel-body' }, createElement(SiteTree, props)));
  // jsdom lays nothing out: the panel is given a box the list fills from its top.
  const panel = view.container.querySelector<HTMLElement>('.panel-body')!;
  panel.getBoundingClientRect = () => ({ top: 0, bottom: 2000, left: 0, right: 300, width: 300, height: 2000, x: 0, y: 0, toJSON: () => ({}) });
  return props;
}

const row = (name: RegExp) => screen.getByRole('treeitem', { name });
const middleOf = (el: HTMLElement, fraction = 0.5) => parseFloat(el.style.top) + 32 * fraction;
const live = () => document.querySelector('.site-annonce')!.textContent;
const frames = (ms: number) => act(() => vi.advanceTimersByTime(ms));

let pointer = 0;
function press(el: HTMLElement, type = 'mouse') {
  pointer += 1;
  const y = middleOf(el);
  fireEvent.pointerDown(el, { button: 0, buttons: 1, clientX: 60, clientY: y, pointerId: pointer, pointerType: type });
  return { id: pointer, type, y };
}
function move(p: { id: number; type: string }, x: number, y: number, buttons = 1) {
  fireEvent.pointerMove(window, { clientX: x, clientY: y, pointerId: p.id, pointerType: p.type, buttons });
  frames(20);
}
function release(p: { id: number; type: string }, x: number, y: number) {
  fireEvent.pointerUp(window, { clientX: x, clientY: y, pointerId: p.id, pointerType: p.type, button: 0 });
  frames(50);
}

beforeEach(() => {
  localStorage.clear();
  forgetCollapseCache();
  vi.useFakeTimers();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('dragging in the site list', () => {
  it.each([
    ['mouse', 4, false],
    ['mouse', 5, true],
    ['touch', 10, false],
    ['pen', 11, true],
  ])('a %s moved %i px starts a drag: %s', (type, distance, starts) => {
    mount();
    const p = press(row(/^Distance 1/), type);
    move(p, 60, p.y + distance);
    expect(document.body.classList.contains('site-glisse')).toBe(starts);
    expect(screen.getByRole('tree').hasAttribute('data-site-glisse')).toBe(starts);
  });

  it('carries the chosen items onto a folder, says so and flashes them', () => {
    const props = mount({ choice: ['measurement:m1', 'measurement:m2'], onSiteChoice: vi.fn() });
    const p = press(row(/^Distance 2/));
    move(p, 60, p.y + 10);
    frames(50);
    expect(live()).toBe('Dragging 2 measurements. Press Escape to cancel.');
    expect(document.querySelector('.site-pastille-badge')?.textContent).toBe('2');
    const target = middleOf(row(/^Wrecks/));
    move(p, 60, target);
    expect(document.querySelector('.site-pastille')?.textContent).toBe('Move to Wrecks2');
    frames(400);
    expect(live()).toBe('Over Wrecks.');
    release(p, 60, target);
    expect(props.onItemsMove).toHaveBeenCalledWith(
      [
        { kind: 'measurement', id: 'm1' },
        { kind: 'measurement', id: 'm2' },
      ],
      'f',
    );
    expect(live()).toBe('Moved 2 measurements to Wrecks.');
    expect(document.body.classList.contains('site-glisse')).toBe(false);
  });

  it('files points alone through the point controller when the site controller is absent', () => {
    const props = mount({
      kinds: { terrain: { records: [terrain] }, measurement: { records: [measure('m1')] }, poi: { records: [poi('a', 'Anchor'), poi('b', 'Bollard')], toggle: vi.fn() } },
      onItemsMove: undefined,
      onPoisChange: vi.fn(),
      choice: ['poi:a', 'poi:b', 'measurement:m1'],
      onSiteChoice: vi.fn(),
    });
    // Nothing but points can be filed this way: a measurement's row does not arm.
    const m = press(row(/^Distance 1/));
    move(m, 60, m.y + 10);
    expect(document.body.classList.contains('site-glisse')).toBe(false);
    release(m, 60, m.y + 10);
    const p = press(row(/^Bollard/));
    move(p, 60, p.y - 10);
    const y = middleOf(row(/^Wrecks/));
    move(p, 60, y);
    expect(document.querySelector('.site-pastille')?.textContent).toBe('Move to Wrecks2');
    release(p, 60, y);
    expect(props.onPoisChange).toHaveBeenCalledWith(['a', 'b'], { folderId: 'f' });
    expect(live()).toBe('Moved 2 points to Wrecks.');
  });

  it('refuses measurements on Terrains and writes nothing', () => {
    const props = mount();
    const p = press(row(/^Distance 1/));
    move(p, 60, p.y + 10);
    const y = middleOf(row(/^Terrains/));
    move(p, 60, y);
    expect(document.querySelector('.site-pastille')?.getAttribute('data-etat')).toBe('interdit');
    expect(document.querySelector('.site-pastille')?.textContent).toBe('Only terrains go in Terrains');
    expect(document.body.classList.contains('site-glisse-interdit')).toBe(true);
    release(p, 60, y);
    expect(props.onItemsMove).not.toHaveBeenCalled();
    expect(live()).toBe('Move cancelled.');
  });

  it('places a folder above another and leaves a gap at the insertion index, the guide lines moving with it', () => {
    const props = mount({ siteFiled: new Map([['measurement:m3', 'g'], ['measurement:m2', 'f']]) });
    const guideTop = () => parseFloat(document.querySelector<HTMLElement>('.site-guide')!.style.top);
    const before = guideTop();
    const reef = row(/^Reef/);
    const p = press(reef);
    move(p, 60, p.y - 10);
    const wrecks = row(/^Wrecks/);
    const y = middleOf(wrecks, 0.1);
    move(p, 60, y);
    expect(document.querySelector('.site-pastille')?.textContent).toBe('Move above Wrecks');
    expect(parseFloat(row(/^Wrecks/).style.top)).toBe(40);
    expect(guideTop()).toBe(before + 40);
    release(p, 60, y);
    expect(props.onSiteFolderPlace).toHaveBeenCalledWith('g', null, 'f');
    expect(live()).toBe('Moved folder Reef above Wrecks.');
  });

  it('springs a closed folder open after 600 ms, restarts on a move of more than 8 px, and closes it after a drop elsewhere', () => {
    localStorage.clear();
    mount({ siteFiled: new Map([['measurement:m3', 'g'], ['measurement:m2', 'g']]) });
    fireEvent.click(row(/^Reef/));
    expect(row(/^Reef/).getAttribute('aria-expanded')).toBe('false');
    const p = press(row(/^Distance 1/));
    move(p, 60, p.y + 10);
    const y = middleOf(row(/^Reef/));
    move(p, 60, y);
    frames(400);
    move(p, 70, y);
    frames(400);
    expect(row(/^Reef/).getAttribute('aria-expanded')).toBe('false');
    frames(300);
    expect(row(/^Reef/).getAttribute('aria-expanded')).toBe('true');
    const wrecks = middleOf(row(/^Wrecks/));
    move(p, 60, wrecks);
    release(p, 60, wrecks);
    expect(row(/^Reef/).getAttribute('aria-expanded')).toBe('false');
  });

  const cancels: [string, (p: { id: number; type: string }) => void][] = [
    ['Escape', () => fireEvent.keyDown(window, { key: 'Escape' })],
    ['the right button', () => fireEvent.mouseDown(window, { button: 2 })],
    ['window blur', () => fireEvent.blur(window)],
    ['the page hidden', () => {
      Object.defineProperty(document, 'visibilityState', { value: 'hidden', configurable: true });
      fireEvent(document, new Event('visibilitychange'));
      Object.defineProperty(document, 'visibilityState', { value: 'visible', configurable: true });
    }],
    ['pointer cancel', (p) => fireEvent.pointerCancel(window, { pointerId: p.id })],
    ['the pointer capture lost', () => fireEvent(screen.getByRole('tree', { name: 'Site' }), new Event('lostpointercapture'))],
    ['a mouse move with the button up', (p) => move(p, 60, 100, 0)],
  ];
  it.each(cancels)('%s cancels the drag', (_label, cancel) => {
    const props = mount();
    const p = press(row(/^Distance 1/));
    move(p, 60, p.y + 10);
    const y = middleOf(row(/^Wrecks/));
    move(p, 60, y);
    cancel(p);
    frames(50);
    expect(document.body.classList.contains('site-glisse')).toBe(false);
    expect(live()).toBe('Move cancelled.');
    release(p, 60, y);
    expect(props.onItemsMove).not.toHaveBeenCalled();
  });

  it('swallows the click after a drag and the context menu after a right-button cancel', () => {
    mount();
    const wrecks = row(/^Wrecks/);
    const open = wrecks.getAttribute('aria-expanded');
    const p = press(wrecks);
    move(p, 60, p.y + 10);
    // The click comes with the release, before any timer runs.
    fireEvent.pointerUp(window, { clientX: 60, clientY: p.y + 10, pointerId: p.id, pointerType: 'mouse', button: 0 });
    fireEvent.click(wrecks);
    frames(50);
    expect(row(/^Wrecks/).getAttribute('aria-expanded')).toBe(open);

    const q = press(row(/^Distance 1/));
    move(q, 60, q.y + 10);
    fireEvent.mouseDown(window, { button: 2 });
    const menu = fireEvent.contextMenu(row(/^Distance 1/));
    expect(menu).toBe(false);
    expect(screen.queryByRole('menu')).toBeNull();
  });
});
