import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ColumnSplitter, type ColumnSplitterProps } from './ColumnSplitter';

afterEach(cleanup);

function splitter(props: Partial<ColumnSplitterProps> = {}) {
  const onChange = vi.fn();
  render(createElement('div', null, createElement(ColumnSplitter, { part: 0.5, onChange, ...props })));
  return { onChange, handle: screen.getByRole('separator', { name: 'Water column width' }) };
}

describe('ColumnSplitter', () => {
  it('speaks its value and what it controls', () => {
    const { handle } = splitter({ part: 0.534 });
    expect(handle.getAttribute('aria-valuenow')).toBe('53');
    expect(handle.getAttribute('aria-valuetext')).toBe('53 %');
    expect([handle.getAttribute('aria-valuemin'), handle.getAttribute('aria-valuemax')]).toEqual(['35', '65']);
    expect(handle.getAttribute('aria-controls')).toBe('water-column-panel');
    expect(handle.title).toBe('Drag to resize the water column · double-click to reset');
  });

  it.each([
    ['right', 0.5, '{Shift>}{ArrowLeft}{/Shift}', 0.6],
    ['right', 0.5, '{ArrowLeft}', 0.525],
    ['right', 0.5, '{ArrowRight}', 0.475],
    ['left', 0.5, '{ArrowRight}', 0.525],
    ['left', 0.5, '{Shift>}{ArrowLeft}{/Shift}', 0.4],
    ['right', 0.62, '{Shift>}{ArrowLeft}{/Shift}', 0.65],
    ['right', 0.37, '{ArrowRight}', 0.35],
    ['right', 0.5, '{End}', 0.65],
    ['right', 0.5, '{Home}', 0.35],
  ] as const)('side %s at %s: %s gives %s', async (side, part, keys, fraction) => {
    const { onChange, handle } = splitter({ side, part });
    handle.focus();
    await userEvent.setup().keyboard(keys);
    expect(onChange).toHaveBeenCalledTimes(1);
    expect(onChange.mock.calls[0][0]).toBeCloseTo(fraction, 9);
  });

  it('leaves other keys to the page', () => {
    const { onChange, handle } = splitter();
    const event = new KeyboardEvent('keydown', { key: 'ArrowUp', bubbles: true, cancelable: true });
    handle.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(false);
    expect(onChange).not.toHaveBeenCalled();
  });

  it('resets to the default on a double click', async () => {
    const { onChange, handle } = splitter({ part: 0.62 });
    await userEvent.setup().dblClick(handle);
    expect(onChange).toHaveBeenLastCalledWith(0.5);
  });

  it('drags from the primary button only, measured from the right with its anchor', () => {
    const { onChange, handle } = splitter({ side: 'right', ancrage: 344, reference: 1478 });
    const container = handle.parentElement as HTMLElement;
    container.getBoundingClientRect = () => ({ left: 0, right: 1920, width: 1920, top: 0, bottom: 900, height: 900 }) as DOMRect;
    fireEvent.pointerDown(handle, { button: 2, pointerId: 1 });
    fireEvent.pointerMove(handle, { pointerId: 1, clientX: 900 });
    expect(onChange).not.toHaveBeenCalled();

    fireEvent.pointerDown(handle, { button: 0, pointerId: 1 });
    expect(handle.dataset.actif).toBe('oui');
    fireEvent.pointerMove(handle, { pointerId: 1, clientX: 837 });
    expect(onChange.mock.calls[0][0]).toBeCloseTo((1920 - 344 - 837) / 1478, 9);
    fireEvent.pointerMove(handle, { pointerId: 1, clientX: 100 });
    expect(onChange).toHaveBeenLastCalledWith(0.65);
    fireEvent.pointerUp(handle, { pointerId: 1 });
    fireEvent.pointerMove(handle, { pointerId: 1, clientX: 900 });
    expect(onChange).toHaveBeenCalledTimes(2);
    expect(handle.dataset.actif).toBeUndefined();
  });

  it('ends a drag on cancel', () => {
    const { onChange, handle } = splitter();
    fireEvent.pointerDown(handle, { button: 0, pointerId: 3 });
    fireEvent.pointerCancel(handle, { pointerId: 3 });
    fireEvent.pointerMove(handle, { pointerId: 3, clientX: 10 });
    expect(onChange).not.toHaveBeenCalled();
  });
});
