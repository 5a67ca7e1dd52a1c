import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, Profiler } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { RelnavAlertBanner } from './RelnavAlertBanner';
import { RelnavTable } from './RelnavTable';
import { createRelnavStore, type RelnavStore } from './store';
import { lostPair, pairRecord } from './testing/pairRecord';
import type { RelativePosition } from './types';

const VEHICLES = [
  { id: 'b', name: 'Hugin' },
  { id: 'a', name: 'Munin' },
  { id: 'c', name: 'Odin' },
];

let stores: RelnavStore[] = [];
let feed: RelativePosition[] = [];
function fedStore(first: RelativePosition[]): RelnavStore {
  feed = first;
  const store = createRelnavStore({ lire: () => feed, periodeMs: 250 });
  stores.push(store);
  return store;
}
const tick = (pairs: RelativePosition[]) => {
  feed = pairs;
  act(() => void vi.advanceTimersByTime(250));
};

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  for (const s of stores) s.detruire();
  stores = [];
  vi.useRealTimers();
});

const rowTexts = () =>
  screen.queryAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell').map((cell) => cell.textContent));

/** Closing head-on at 2 m/s, 400 m apart with b 5 m deeper. */
const closing = (over: Partial<RelativePosition> = {}) =>
  pairRecord({
    horizontalRangeM: 399.97, slantRangeM: 400.0, verticalSeparationM: -5, trueBearingDeg: 90.2, relativeBearingFromADeg: -0.3,
    rangeRateMPerS: -2, trend: 'closing', threeDCpa: { status: 'approaching', cpaM: 5, tcpaS: 200 },
    validity: { horizontal: true, slant: true, vertical: true, bearing: true, relativeBearingFromA: true, relativeBearingFromB: true, rangeRate: true },
    ...over,
  });
/** b without a depth: horizontal figures only. */
const horizontalOnly = (over: Partial<RelativePosition> = {}) =>
  pairRecord({
    a: 'a', b: 'c', slantRangeM: null, verticalSeparationM: null, horizontalRangeM: 60, trend: 'stable', rangeRateMPerS: 0.01,
    horizontalCpa: { status: 'approaching', cpaM: 12, tcpaS: 75 }, threeDCpa: null,
    validity: { horizontal: true, slant: false, vertical: false, bearing: true, relativeBearingFromA: true, relativeBearingFromB: true, rangeRate: true },
    ...over,
  });

describe('the relative navigation table', () => {
  it('lists a pair once it had a fix and keeps it with "--" after its figures went', () => {
    const store = fedStore([lostPair()]);
    render(createElement(RelnavTable, { relnav: store, vehicles: VEHICLES, visible: true, onFermer: () => undefined }));
    expect(screen.queryByRole('table')).toBeNull();

    tick([closing(), horizontalOnly()]);
    expect(screen.getAllByRole('columnheader').map((h) => h.textContent)).toEqual(
      ['Pair', 'Range', 'Bearing', 'Vertical', 'Rel. bearing', 'Rate', 'Closest approach', 'Trend'],
    );
    expect(rowTexts()).toEqual([
      ['Munin → Hugin', '400 m', '90°', '-5 m', '+0°', '-2.0 m/s', '5.0 m in 3 min 20 s', 'CLOSING'],
      ['Munin → Odin', '60 m horiz.', '90°', '--', '+0°', '0.0 m/s', '12 m in 1 min 15 s', 'STABLE'],
    ]);
    const [slant, horizontal] = screen.getAllByRole('row').slice(1).map((row) => within(row).getAllByRole('cell'));
    expect(slant.map((c) => c.title)).toEqual([
      '', 'Slant range', 'True bearing (a to b)', 'Vertical separation', 'Relative bearing from Munin', 'Range rate', '3D closest point of approach', '',
    ]);
    expect([horizontal[1].title, horizontal[6].title]).toEqual(['Horizontal range (no depth on one side)', 'Horizontal closest point of approach (no depth on one side)']);

    // The pair a–b loses both fixes and a–c leaves the list altogether: both rows stay.
    tick([lostPair()]);
    expect(rowTexts()).toEqual([
      ['Munin → Hugin', '--', '--', '--', '--', '--', '--', '--'],
      ['Munin → Odin', '--', '--', '--', '--', '--', '--', '--'],
    ]);
  });

  it('names a vehicle missing from the list by its id, marks alerting rows and hides only while not visible', () => {
    const store = fedStore([closing({ b: 'z', slantRangeM: 20, horizontalRangeM: 19 }), horizontalOnly({ horizontalCpa: { status: 'approaching', cpaM: 80, tcpaS: 75 } })]);
    const onFermer = vi.fn();
    const props = { relnav: store, vehicles: VEHICLES, visible: true, onFermer };
    const view = render(createElement(RelnavTable, props));
    const rows = screen.getAllByRole('row').slice(1);
    expect(rows.map((r) => [within(r).getAllByRole('cell')[0].textContent, r.getAttribute('data-alerte')])).toEqual([
      ['Munin → z', 'oui'],
      ['Munin → Odin', null],
    ]);
    fireEvent.click(screen.getByRole('button', { name: 'Hide the relative navigation table' }));
    expect(onFermer).toHaveBeenCalledTimes(1);
    expect(screen.getByRole('button', { name: 'Hide the relative navigation table' }).title).toBe('Hide the relative navigation table (T)');

    view.rerender(createElement(RelnavTable, { ...props, visible: false }));
    expect(screen.queryByRole('table')).toBeNull();
    tick([lostPair()]);
    view.rerender(createElement(RelnavTable, props));
    expect(rowTexts().map((r) => r[0])).toEqual(['Munin → z', 'Munin → Odin']);
  });

  it('drops the relative bearing and the rate in a narrow view, and brings them back when it widens', () => {
    const viewport = document.createElement('main');
    viewport.setAttribute('data-relnav', 'etroite');
    document.body.append(viewport);
    const store = fedStore([closing()]);
    render(createElement(RelnavTable, { relnav: store, vehicles: VEHICLES, visible: true, onFermer: () => undefined }), { container: viewport.appendChild(document.createElement('div')) });
    const headers = () => screen.getAllByRole('columnheader').map((h) => h.textContent);
    expect(headers()).toEqual(['Pair', 'Range', 'Bearing', 'Vertical', 'Closest approach', 'Trend']);
    expect(rowTexts()).toEqual([['Munin → Hugin', '400 m', '90°', '-5 m', '5.0 m in 3 min 20 s', 'CLOSING']]);
    act(() => viewport.setAttribute('data-relnav', 'large'));
    // The attribute's watcher reports after the current task.
    return vi.waitFor(() => expect(headers()).toContain('Rel. bearing')).finally(() => viewport.remove());
  });

  it.each([
    ['a table that fits', 300, 280, undefined],
    ['a table 60 px too wide', 300, 360, '59px'],
    ['a table far too wide', 300, 600, '40px'],
  ])('narrows the pair column for %s', (_name, room, tableWidth, expected) => {
    const width = (el: HTMLElement, name: 'clientWidth' | 'offsetWidth') => {
      if (name === 'clientWidth' && el.classList.contains('relnav-plaque')) return room;
      if (name === 'offsetWidth' && el.tagName === 'TABLE') return tableWidth;
      if (name === 'offsetWidth' && el.classList.contains('relnav-paire-nom')) return 120;
      return 0;
    };
    const client = vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockImplementation(function (this: HTMLElement) {
      return width(this, 'clientWidth');
    });
    const offset = vi.spyOn(HTMLElement.prototype, 'offsetWidth', 'get').mockImplementation(function (this: HTMLElement) {
      return width(this, 'offsetWidth');
    });
    try {
      render(createElement(RelnavTable, { positions: [closing()], vehicles: VEHICLES, visible: true, onFermer: () => undefined }));
      const value = screen.getByRole('region', { name: 'Relative navigation' }).style.getPropertyValue('--relnav-paire-l');
      expect(value || undefined).toBe(expected);
    } finally {
      client.mockRestore();
      offset.mockRestore();
    }
  });

  it('reads a list handed in when it has no store', () => {
    render(createElement(RelnavTable, { positions: [closing({ slantRangeM: 9.96 })], vehicles: [], visible: true, onFermer: () => undefined }));
    expect(rowTexts()).toEqual([['a → b', '10.0 m', '90°', '-5 m', '+0°', '-2.0 m/s', '5.0 m in 3 min 20 s', 'CLOSING']]);
  });

  it('commits once over 40 ticks of steady figures', () => {
    let n = 0;
    const store = createRelnavStore({ lire: () => [closing({ slantRangeM: 400 + (n++ % 2) * 0.2 })], periodeMs: 250 });
    stores.push(store);
    let commits = 0;
    render(
      createElement(
        Profiler,
        { id: 'relnav', onRender: () => void commits++ },
        createElement(RelnavTable, { relnav: store, vehicles: VEHICLES, visible: true, onFermer: () => undefined }),
        createElement(RelnavAlertBanner, { relnav: store, vehicles: VEHICLES, tableau: false, onBasculerTableau: () => undefined }),
      ),
    );
    act(() => void vi.advanceTimersByTime(40 * 250));
    expect(commits).toBe(1);
  });
});

describe('the alert chip', () => {
  const alerting = (b: string, tcpaS: number, cpaM: number) =>
    closing({ b, threeDCpa: { status: 'approaching', cpaM, tcpaS }, slantRangeM: 300, horizontalRangeM: 300 });
  const chip = () => screen.queryByRole('button');

  it('names the soonest pair, fleet order first, with the count of the others, and opens the table', () => {
    const store = fedStore([alerting('c', 90, 10), alerting('d', 60, 40), alerting('b', 60, 20)]);
    const onBasculerTableau = vi.fn();
    render(createElement(RelnavAlertBanner, { relnav: store, vehicles: VEHICLES, tableau: false, onBasculerTableau }));
    expect(chip()!.textContent).toBe('Hugin ↔ Munin · CPA 20 m in 1 min+2');
    expect(chip()!.title).toBe('Show the relative navigation table');
    fireEvent.click(chip()!);
    expect(onBasculerTableau).toHaveBeenCalledTimes(1);
  });

  it.each<[string, RelativePosition[], boolean, string | null]>([
    ['no alert', [closing({ threeDCpa: { status: 'approaching', cpaM: 80, tcpaS: 100 } })], false, null],
    ['an alert while the table is open', [alerting('b', 60, 20)], true, null],
    ['a lost fix on both sides while the table is open', [lostPair()], true, 'Hugin ↔ Munin · Both no fix · last CPA 20 m'],
    ['a lost fix on one side', [lostPair({ aPositionValid: true })], false, 'Hugin ↔ Munin · Hugin no fix · last CPA 20 m'],
  ])('with %s', (_name, then, tableau, expected) => {
    const store = fedStore([alerting('b', 60, 20)]);
    render(createElement(RelnavAlertBanner, { relnav: store, vehicles: VEHICLES, tableau, onBasculerTableau: () => undefined }));
    tick(then);
    expect(chip()?.textContent ?? null).toBe(expected);
    if (expected) expect(chip()!.title).toBe(tableau ? 'Hide the relative navigation table' : 'Show the relative navigation table');
  });

  it('reads a list handed in when it has no store', () => {
    render(createElement(RelnavAlertBanner, { alertes: [{ a: 'a', b: 'c', cpaM: 30, tcpaS: 4, distanceM: 31, horizontale: true }], vehicles: VEHICLES, tableau: false, onBasculerTableau: () => undefined }));
    expect(chip()!.textContent).toBe('Munin ↔ Odin · CPA 30 m H now');
  });
});
