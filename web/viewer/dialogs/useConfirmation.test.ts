import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement, Fragment } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { NOTICE_MS } from '../useNotice';
import { useConfirmation, type Confirmation } from './useConfirmation';

beforeEach(() => vi.useFakeTimers());
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount() {
  const seen: { current: Confirmation | null } = { current: null };
  function Host() {
    const confirmation = useConfirmation();
    seen.current = confirmation;
    const { notice } = confirmation;
    return createElement(
      Fragment,
      null,
      notice && createElement('div', { key: notice.n, className: 'cockpit-annonce', role: 'status' }, notice.texte),
      confirmation.dialogue,
    );
  }
  render(createElement(Host));
  return () => seen.current!;
}

describe('the one confirmation', () => {
  it('shows one question at a time: a second replaces the first, confirming runs only its action', () => {
    const api = mount();
    const first = vi.fn();
    const second = vi.fn();
    act(() => api().confirm('Delete "a"?', 'First.', 'Delete a', first));
    act(() => api().confirm('Delete "b"?', 'Second.', 'Delete b', second));
    expect(screen.getAllByRole('dialog')).toHaveLength(1);
    expect(screen.getByRole('dialog', { name: 'Delete "b"?' }).textContent).toContain('Second.');
    fireEvent.click(screen.getByRole('button', { name: 'Delete b' }));
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([0, 1]);
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('cancelling closes without acting', () => {
    const api = mount();
    const action = vi.fn();
    act(() => api().confirm('Delete "a"?', 'Gone.', 'Delete a', action));
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(action).not.toHaveBeenCalled();
  });

  it('a second notice within 3.2 s replaces the first and stays a full 3.2 s; every announcement is counted', () => {
    const api = mount();
    act(() => api().annoncer('Palette · Deep'));
    act(() => void vi.advanceTimersByTime(2000));
    act(() => api().annoncer('Palette · Deep'));
    expect(screen.getAllByRole('status').map((n) => n.textContent)).toEqual(['Palette · Deep']);
    expect(api().annonces()).toBe(2);
    act(() => void vi.advanceTimersByTime(NOTICE_MS - 1));
    expect(screen.queryByRole('status')).not.toBeNull();
    act(() => void vi.advanceTimersByTime(1));
    expect(screen.queryByRole('status')).toBeNull();
  });

  it("counts every notice apart from the announcements, so a step tells whether its notice is still the last", () => {
    const api = mount();
    act(() => api().afficher('P1 dropped under ROV 1'));
    act(() => api().annoncer('No type on key 4'));
    act(() => api().afficher('P1 · Wreck'));
    expect([api().notices(), api().annonces()]).toEqual([3, 1]);
  });
});
