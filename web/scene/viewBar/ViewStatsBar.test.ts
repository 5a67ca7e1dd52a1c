import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ViewStats } from './statsText';
import { formatCount } from './statsText';
import { ViewStatsBar } from './ViewStatsBar';

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setInterval', 'clearInterval', 'setTimeout', 'clearTimeout', 'performance', 'Date'] });
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

function mount(initial: Partial<ViewStats>) {
  const stats: ViewStats = { fps: 60, triangleCount: 1_234_567, chunkCount: 42, gridSpacingMeters: 0, ...initial };
  render(createElement(ViewStatsBar, { sceneManager: { getStats: () => stats } }));
  return stats;
}

const bar = () => screen.getByRole('button', { name: /^View status/ });

describe('ViewStatsBar', () => {
  it('renders nothing until the first poll, then the grid or the frame rate', () => {
    const stats = mount({ gridSpacingMeters: 2000 });
    expect(screen.queryByRole('button')).toBeNull();
    act(() => vi.advanceTimersByTime(150));
    expect(bar().getAttribute('aria-label')).toBe('View status, grid squares 2 km');
    expect(bar().getAttribute('title')).toBe('View details: frame rate, triangles, chunks');
    expect(bar().dataset).toMatchObject({ guide: 'view-stats', lente: 'non' });
    expect(bar().textContent).toBe('grid 2 km');
    stats.gridSpacingMeters = 0;
    act(() => vi.advanceTimersByTime(150));
    expect(bar().textContent).toBe('60 fps');
  });

  it('warns after 3 s below 30 fps and clears after 5 s above 40 fps', () => {
    const stats = mount({ fps: 25, gridSpacingMeters: 500 });
    act(() => vi.advanceTimersByTime(2900));
    expect(bar().dataset.lente).toBe('non');
    act(() => vi.advanceTimersByTime(300));
    expect(bar().dataset.lente).toBe('oui');
    expect(bar().getAttribute('aria-label')).toBe('View status, grid squares 500 m, rendering slowly at 25 fps');
    expect(bar().getAttribute('title')).toBe('Rendering slowly. View details: frame rate, triangles, chunks');
    expect(bar().querySelector('.vb-lente')!.textContent).toBe('25 fps');
    expect(bar().querySelector('.vb-lente svg')!.getAttribute('width')).toBe('14');
    stats.fps = 35;
    act(() => vi.advanceTimersByTime(10_000));
    expect(bar().dataset.lente).toBe('oui');
    stats.fps = 50;
    act(() => vi.advanceTimersByTime(4800));
    expect(bar().dataset.lente).toBe('oui');
    // The first poll above 40 fps came 150 ms after the change.
    act(() => vi.advanceTimersByTime(600));
    expect(bar().dataset.lente).toBe('non');
  });

  it('opens the details popover with the counts', () => {
    mount({ fps: 25 });
    act(() => vi.advanceTimersByTime(150));
    fireEvent.click(bar());
    expect(bar().getAttribute('aria-expanded')).toBe('true');
    const facts = document.querySelector('.vb-faits')!;
    const pairs = [...facts.querySelectorAll('dt')].map((dt) => [dt.textContent, dt.nextElementSibling!.textContent]);
    expect(pairs).toEqual([
      ['Frame rate', '25 fps'],
      ['Triangles', '1.2M'],
      ['Chunks', '42'],
      ['Grid squares', '—'],
    ]);
    expect(facts.querySelector('dd')!.className).toBe('vb-fps-bas');
    fireEvent.click(bar());
    expect(document.querySelector('.vb-faits')).toBeNull();
  });

  it('stops polling when unmounted', () => {
    const getStats = vi.fn(() => ({ fps: 60, triangleCount: 0, chunkCount: 0, gridSpacingMeters: 0 }));
    const { unmount } = render(createElement(ViewStatsBar, { sceneManager: { getStats } }));
    act(() => vi.advanceTimersByTime(300));
    unmount();
    const calls = getStats.mock.calls.length;
    vi.advanceTimersByTime(1000);
    expect(getStats.mock.calls.length).toBe(calls);
  });
});

describe('formatCount', () => {
  it.each([
    [1_234_567, '1.2M'],
    [12_345, '12.3K'],
    [999, '999'],
    [1000, '1.0K'],
  ])('%d reads %s', (n, want) => expect(formatCount(n)).toBe(want));
});
