import { describe, expect, it } from 'vitest';
import { readoutRaised, relnavNarrow, viewBarRaised } from './bottomRow';
import { columnFrontChange, columnOpensInFront, columnVisibility, inspectorBehindColumn, type FrontWatch } from './frontAndBack';
import { toggleRelnavTable, relnavTableShown } from './relnavTable';

describe('columnVisibility', () => {
  const base = { ouverte: true, cockpit: false, siteDevant: false, atelierOuvert: true, inspecteurDevant: false, tourAuTour: false };
  it.each([
    [{}, true, false],
    [{ ouverte: false }, false, false],
    [{ cockpit: true }, false, false],
    [{ siteDevant: true }, false, false],
    [{ tourAuTour: true }, true, true],
    [{ tourAuTour: true, inspecteurDevant: true }, false, false],
    [{ tourAuTour: true, atelierOuvert: false, inspecteurDevant: true }, true, false],
  ])('%o: column shown %s, inspector hidden %s', (over, shown, hidden) => {
    expect(columnVisibility({ ...base, ...over })).toEqual({ colonneMontree: shown, inspecteurCache: hidden });
  });
});

describe('columnFrontChange', () => {
  const at = (panel: string | null, cockpit = false, requests = 0): FrontWatch => ({ panel, cockpit, requests });
  it.each([
    ['a column request', at('proprietes'), at('mesures', false, 1), false],
    ['a request in the cockpit', at(null, true), at(null, true, 1), false],
    ['a new panel in the cockpit', at(null, true), at('mesures', true), null],
    ['leaving the cockpit', at('mesures', true), at('mesures', false), null],
    ['a different panel', at('proprietes'), at('mesures'), true],
    ['the same panel', at('mesures'), at('mesures'), null],
    ['a panel closed', at('mesures'), at(null), null],
  ])('%s', (_, previous, next, result) => {
    expect(columnFrontChange(previous, next)).toBe(result);
  });

  it('opens in front only when not taking turns', () => {
    expect([columnOpensInFront(true, false), columnOpensInFront(true, true), columnOpensInFront(false, false)]).toEqual([true, false, false]);
  });

  it.each([
    ['mesures', 'mesures', true, true],
    ['mesures', 'mesures', false, false],
    ['mesures', 'proprietes', true, false],
    [null, 'mesures', true, false],
  ])('open %s, requested %s, hidden %s: behind %s', (open, requested, hidden, behind) => {
    expect(inspectorBehindColumn(open, requested, hidden)).toBe(behind);
  });
});

describe('bottom row', () => {
  it.each([
    [252, 700, false],
    [700, 700, true],
    [689, 700, true],
    [688, 700, false],
    [null, 100, false],
  ])('readout right %s, dock left %i: raised %s', (right, dockLeft, raised) => {
    expect(readoutRaised(right, dockLeft)).toBe(raised);
  });

  it.each([
    // 1920 − 0 − 12 − 120 − 12 = 1776
    [1920, 0, 120, 1776, false],
    [1920, 0, 120, 1777, true],
    // an unmeasured bar counts as 80: 1920 − 332 − 12 − 80 − 12 = 1484
    [1920, 332, 0, 1484, false],
    [1920, 332, null, 1485, true],
  ])('W %i, right %i, bar %s, dock right %i: raised %s', (W, right, bar, dockRight, raised) => {
    expect(viewBarRaised(W, right, bar, dockRight)).toBe(raised);
  });

  it.each([
    [1920, 332, false],
    [996, 332, false],
    [995, 332, true],
  ])('relnav at W %i less %i: narrow %s', (W, right, narrow) => {
    expect(relnavNarrow(W, right)).toBe(narrow);
  });
});

describe('relative-navigation table toggle', () => {
  const closed = { retenu: false, depuisAlerte: false };
  it.each([
    [closed, 'utilisateur', { retenu: true, depuisAlerte: false }],
    [closed, 'alerte', { retenu: false, depuisAlerte: true }],
    [{ retenu: true, depuisAlerte: false }, 'alerte', closed],
    [{ retenu: false, depuisAlerte: true }, 'utilisateur', closed],
  ] as const)('%o toggled by %s', (state, origin, next) => {
    expect(toggleRelnavTable(state, origin)).toEqual(next);
    expect(relnavTableShown(next)).toBe(next.retenu || next.depuisAlerte);
  });
});
