import { act, cleanup, fireEvent, render, renderHook, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { stackedMarkOffsets } from './stripLayout';
import { TimelinePlayButton } from './TimelinePlayButton';
import { TimelineRail } from './TimelineRail';
import { useAnimatedValue } from './useAnimatedValue';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('stackedMarkOffsets', () => {
  it.each([
    [1, [-1.5]],
    [2, [-3.5, 0.5]],
    [5, [-6, -3.75, -1.5, 0.75, 3]],
  ])('%i marks', (n, expected) => {
    stackedMarkOffsets(n).forEach((v, i) => expect(v).toBeCloseTo(expected[i], 9));
    expect(stackedMarkOffsets(n)).toHaveLength(n);
  });
});

function rail(part = 0.5) {
  const onAller = vi.fn();
  const parent = vi.fn();
  const props = { part, dureeMs: 100_000, onAller, libelle: 'Replay position', valeurTexte: '14:00:50', pasMs: 1000 };
  render(createElement('div', { onKeyDown: parent }, createElement(TimelineRail, props)));
  return { onAller, parent, slider: screen.getByRole('slider', { name: 'Replay position' }) };
}

describe('TimelineRail', () => {
  it.each([
    ['ArrowRight', 51_000],
    ['ArrowUp', 51_000],
    ['ArrowLeft', 49_000],
    ['ArrowDown', 49_000],
    ['PageUp', 60_000],
    ['PageDown', 40_000],
    ['Home', 0],
    ['End', 100_000],
  ])('%s seeks to %i', (key, expected) => {
    const { onAller, parent, slider } = rail();
    fireEvent.keyDown(slider, { key });
    expect(onAller).toHaveBeenCalledWith(expected);
    expect(parent).not.toHaveBeenCalled();
  });

  it('clamps steps and shows its value', () => {
    const { onAller, slider } = rail(0.995);
    fireEvent.keyDown(slider, { key: 'PageUp' });
    expect(onAller).toHaveBeenCalledWith(100_000);
    expect([slider.getAttribute('aria-valuenow'), slider.getAttribute('aria-valuemax'), slider.getAttribute('aria-valuetext')]).toEqual(['99500', '100000', '14:00:50']);
  });

  it('seeks where the captured pointer is, and stops after release', () => {
    const { onAller, slider } = rail();
    slider.getBoundingClientRect = () => ({ left: 100, width: 200, top: 0, height: 20, right: 300, bottom: 20, x: 100, y: 0, toJSON: () => ({}) });
    fireEvent.pointerDown(slider, { button: 0, pointerId: 1, clientX: 150 });
    fireEvent.pointerMove(slider, { pointerId: 1, clientX: 400 });
    fireEvent.pointerUp(slider, { pointerId: 1, clientX: 400 });
    fireEvent.pointerMove(slider, { pointerId: 1, clientX: 200 });
    fireEvent.pointerDown(slider, { button: 2, pointerId: 2, clientX: 200 });
    expect(onAller.mock.calls).toEqual([[25_000], [100_000]]);
  });
});

describe('TimelinePlayButton', () => {
  it('names its action and keeps Space and Enter from its parents', () => {
    const onBasculer = vi.fn();
    const parent = vi.fn();
    const { rerender } = render(createElement('div', { onKeyDown: parent }, createElement(TimelinePlayButton, { enLecture: false, onBasculer, libelle: 'the dive' })));
    const button = screen.getByRole('button', { name: 'Play the dive' });
    fireEvent.keyDown(button, { key: ' ' });
    fireEvent.keyDown(button, { key: 'Enter' });
    fireEvent.click(button);
    expect([parent.mock.calls.length, onBasculer.mock.calls.length]).toEqual([0, 1]);
    rerender(createElement('div', { onKeyDown: parent }, createElement(TimelinePlayButton, { enLecture: true, onBasculer, libelle: 'the dive' })));
    expect(screen.getByRole('button', { name: 'Pause the dive' })).toBeTruthy();
  });
});

describe('useAnimatedValue', () => {
  it('re-renders only when the value read changes, and only while active', () => {
    vi.useFakeTimers({ toFake: ['requestAnimationFrame', 'cancelAnimationFrame', 'performance'] });
    let ms = 0;
    let renders = 0;
    const { result, rerender } = renderHook(({ active }) => {
      renders++;
      return useAnimatedValue(() => Math.floor(ms / 1000), active);
    }, { initialProps: { active: true } });
    for (let i = 0; i < 120; i++) {
      ms += 1000 / 60;
      act(() => vi.advanceTimersToNextFrame());
    }
    expect(result.current).toBe(2);
    // Two changes over 120 frames; React may render once more before bailing out of a same value.
    expect(renders).toBeLessThanOrEqual(5);
    rerender({ active: false });
    const settled = renders;
    ms += 5000;
    act(() => vi.advanceTimersByTime(500));
    expect(renders).toBe(settled);
  });
});
