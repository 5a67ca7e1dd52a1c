import { act, cleanup, render, screen } from '@testing-library/react';
import { createElement, createRef } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { RelativePosition, RelnavAlert, RelnavStore } from '../../fleet';
import { pairRecord } from '../../fleet/testing';
import { RelnavOverlay } from './RelnavOverlay';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function storeOf(positions: RelativePosition[], alerts: RelnavAlert[]): RelnavStore {
  return { positions: () => positions, alertes: () => alerts, subscribe: () => () => undefined, detruire: () => undefined };
}

const ALERT: RelnavAlert = { a: 'a', b: 'b', cpaM: 3, tcpaS: 40, distanceM: 80 };

describe('the relative navigation over the view', () => {
  it.each([
    ['nothing to show', [], false, null, ['0', '0', '0']],
    ['the chip alone', [ALERT], false, null, ['1', '0', '1']],
    ['a table of six rows', [], true, 150, ['0', '3', '3']],
    ['the chip of a lost fix over the table', [{ ...ALERT, sansFix: ['a'] }], true, 40, ['1', '1', '2']],
  ])('keeps the rows it takes on the view and beside it with %s', (_name, alerts, shown, height, expected) => {
    vi.spyOn(HTMLElement.prototype, 'getBoundingClientRect').mockImplementation(function (this: HTMLElement) {
      return { height: this.classList.contains('relnav-pile-plaque') ? (height ?? 0) : 0 } as DOMRect;
    });
    const body = document.body.appendChild(document.createElement('div'));
    const view = body.appendChild(document.createElement('main'));
    const viewport = createRef<HTMLElement>();
    (viewport as { current: HTMLElement }).current = view;
    const store = storeOf([pairRecord()], alerts);
    const mounted = render(createElement(RelnavOverlay, { store, vehicles: [], table: { shown, basculer: () => undefined }, viewport }), { container: view });
    const counts = (el: HTMLElement) => ['--relnav-puce-lignes', '--relnav-plaque-lignes', '--relnav-lignes'].map((n) => el.style.getPropertyValue(n));
    expect([counts(view), counts(body)]).toEqual([expected, expected]);
    expect(screen.queryByRole('table') !== null).toBe(shown);
    act(() => mounted.unmount());
    expect(counts(view)).toEqual(['', '', '']);
    body.remove();
  });
});
