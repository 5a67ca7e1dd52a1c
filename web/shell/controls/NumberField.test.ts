import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ModalDialog } from '../overlay/ModalDialog';
import { NumberField, type NumberFieldProps } from './NumberField';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const el = createElement;

// Holds the value as a screen would, so reports feed back into the field.
function Held(props: Partial<NumberFieldProps> & { start: number; report: (v: number) => void }) {
  const [value, setValue] = useState(props.start);
  return el(NumberField, {
    libelle: 'Heading',
    ...props,
    valeur: value,
    onChange: (v: number) => {
      props.report(v);
      setValue(v);
    },
  });
}

const field = () => screen.getByRole('textbox') as HTMLInputElement;

describe('NumberField', () => {
  it.each([
    { typed: '120{Enter}', reports: [1, 12, 90], shows: '90' },
    { typed: '45{Enter}', reports: [4, 45], shows: '45' },
    { typed: 'abc{Enter}', reports: [], shows: '7' },
    { typed: '12,5{Enter}', reports: [1, 12, 12.5], shows: '12.5' },
  ])('with bounds 0..90 typing $typed reports $reports', async ({ typed, reports, shows }) => {
    const user = userEvent.setup();
    const report = vi.fn();
    render(el(Held, { start: 7, min: 0, max: 90, report }));
    await user.clear(field());
    report.mockClear();
    await user.type(field(), typed);
    expect([report.mock.calls.map((c) => c[0]), field().value]).toEqual([reports, shows]);
  });

  it('commits the clamped value on blur', async () => {
    const user = userEvent.setup();
    const report = vi.fn();
    render(el('div', null, el(Held, { start: 5, min: 0, max: 90, report }), el('button', null, 'Next')));
    await user.tripleClick(field());
    await user.keyboard('-4');
    await user.tab();
    expect([report.mock.calls.at(-1)?.[0], field().value]).toEqual([0, '0']);
  });

  it.each([
    { start: 0.2, pas: 0.1, keys: '{ArrowUp}', min: undefined, reports: [0.3], shows: '0.3' },
    { start: 0.2, pas: 0.1, keys: '{Shift>}{ArrowUp}{/Shift}', min: undefined, reports: [1.2], shows: '1.2' },
    { start: Number.NaN, pas: 1, keys: '{ArrowUp}', min: 1, reports: [2], shows: '2' },
    { start: 89.5, pas: 1, keys: '{ArrowUp}{ArrowUp}', min: 0, reports: [90], shows: '90' },
    { start: 3, pas: 1, keys: '{ArrowDown}', min: 0, reports: [2], shows: '2' },
  ])('from $start with step $pas, $keys reports $reports', async ({ start, pas, keys, min, reports, shows }) => {
    const user = userEvent.setup();
    const report = vi.fn();
    render(el(Held, { start, pas, min, max: 90, report }));
    await user.click(field());
    await user.keyboard(keys);
    expect([report.mock.calls.map((c) => c[0]), field().value]).toEqual([reports, shows]);
  });

  it('inside a dialog, the first Escape reverts the text and the second closes the dialog', async () => {
    const user = userEvent.setup();
    const onClose = vi.fn();
    // Out of bounds, so the typed text stays pending and nothing is reported.
    render(el(ModalDialog, { title: 'Settings', onClose }, el(Held, { start: 7, max: 50, report: () => {} })));
    await user.click(field());
    await user.keyboard('{End}3');
    expect(field().value).toBe('73');
    await user.keyboard('{Escape}');
    expect([field().value, onClose.mock.calls.length]).toEqual(['7', 0]);
    await user.keyboard('{Escape}');
    expect(onClose).toHaveBeenCalledTimes(1);
  });

  describe('commit-only', () => {
    afterEach(() => vi.useRealTimers());

    it.each([
      { keys: '12', then: '{Enter}', reports: [12], shows: '12' },
      { keys: '12', then: '{Tab}', reports: [12], shows: '12' },
      { keys: '12', then: '{Escape}', reports: [], shows: '2' },
      { keys: '80', then: '{Enter}', reports: [50], shows: '50' },
      { keys: 'x', then: '{Enter}', reports: [], shows: '2' },
    ])('typing $keys then $then reports $reports', async ({ keys, then, reports, shows }) => {
      const user = userEvent.setup();
      const report = vi.fn();
      render(el('div', null, el(Held, { start: 2, min: 0, max: 50, commitSeulement: true, report }), el('button', null, 'Next')));
      await user.tripleClick(field());
      await user.keyboard(keys);
      expect(report).not.toHaveBeenCalled();
      await user.keyboard(then);
      expect([report.mock.calls.map((c) => c[0]), field().value]).toEqual([reports, shows]);
    });

    it('commits the arrows once, 400 ms after the last step, and Escape cancels them', () => {
      vi.useFakeTimers();
      const report = vi.fn();
      render(el(Held, { start: 2, min: 0, max: 50, pas: 0.5, commitSeulement: true, report }));
      const key = (k: string) => act(() => void fireEvent.keyDown(field(), { key: k }));
      key('ArrowUp');
      key('ArrowUp');
      act(() => vi.advanceTimersByTime(399));
      expect(report).not.toHaveBeenCalled();
      act(() => vi.advanceTimersByTime(1));
      expect(report.mock.calls).toEqual([[3]]);
      key('ArrowUp');
      key('Escape');
      act(() => vi.advanceTimersByTime(1000));
      expect([report.mock.calls.length, field().value]).toEqual([1, '3']);
    });
  });
});
