import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChoiceRow, type ChoiceRowProps } from './ChoiceRow';

afterEach(cleanup);

const el = createElement;
const UNITS = ['m', 'ft', 'fathom'];

function Held({ start, report = () => {}, ...rest }: Partial<ChoiceRowProps<string>> & { start: string | null; report?: (v: string) => void }) {
  const [value, setValue] = useState(start);
  return el(ChoiceRow<string>, {
    libelle: 'Units',
    valeurs: UNITS,
    nom: (v: string) => v,
    ...rest,
    valeur: value,
    onChoisir: (v: string) => {
      report(v);
      setValue(v);
    },
  });
}

const radios = () => screen.getAllByRole('radio');
const state = () => radios().map((r) => `${r.textContent}:${r.tabIndex}:${r.getAttribute('aria-checked')}`);

describe('ChoiceRow', () => {
  it('is one radio group with the checked value as its only tab stop', () => {
    render(el(Held, { start: 'ft' }));
    expect(screen.getByRole('radiogroup', { name: 'Units' })).toBeTruthy();
    expect(state()).toEqual(['m:-1:false', 'ft:0:true', 'fathom:-1:false']);
  });

  it.each([{ start: 'km' }, { start: null }])('with $start, not among its values, the first is the tab stop', ({ start }) => {
    render(el(Held, { start }));
    expect(state()).toEqual(['m:0:false', 'ft:-1:false', 'fathom:-1:false']);
  });

  it.each([
    { start: 'fathom', key: '{ArrowRight}', want: 'm' },
    { start: 'fathom', key: '{ArrowDown}', want: 'm' },
    { start: 'm', key: '{ArrowLeft}', want: 'fathom' },
    { start: 'ft', key: '{ArrowUp}', want: 'm' },
    { start: 'ft', key: '{Home}', want: 'm' },
    { start: 'm', key: '{End}', want: 'fathom' },
    { start: 'km', key: '{ArrowRight}', want: 'ft' },
  ])('from $start, $key selects and focuses $want', async ({ start, key, want }) => {
    const user = userEvent.setup();
    const report = vi.fn();
    const outer = vi.fn();
    render(el('div', { onKeyDown: outer }, el(Held, { start, report })));
    await user.tab();
    await user.keyboard(key);
    expect([report.mock.calls, document.activeElement?.textContent, outer.mock.calls.length]).toEqual([[[want]], want, 0]);
    expect(radios().find((r) => r.getAttribute('aria-checked') === 'true')?.textContent).toBe(want);
  });

  it('leaves other keys to the screen', async () => {
    const user = userEvent.setup();
    const outer = vi.fn();
    render(el('div', { onKeyDown: outer }, el(Held, { start: 'm' })));
    await user.tab();
    await user.keyboard('g');
    expect(outer).toHaveBeenCalledTimes(1);
  });

  it.each([
    { flou: true, how: 'a pointer click', act: (u: ReturnType<typeof userEvent.setup>) => u.click(screen.getByText('ft')), keeps: false },
    { flou: true, how: 'Space', act: (u: ReturnType<typeof userEvent.setup>) => u.keyboard(' '), keeps: true },
    { flou: true, how: 'an arrow key', act: (u: ReturnType<typeof userEvent.setup>) => u.keyboard('{ArrowRight}'), keeps: true },
    { flou: false, how: 'a pointer click', act: (u: ReturnType<typeof userEvent.setup>) => u.click(screen.getByText('ft')), keeps: true },
  ])('flouApresPointeur $flou: after $how the radio keeps the focus: $keeps', async ({ flou, act, keeps }) => {
    const user = userEvent.setup();
    const report = vi.fn();
    render(el(Held, { start: 'ft', report, flouApresPointeur: flou }));
    await user.tab();
    await act(user);
    expect(report).toHaveBeenCalledTimes(1);
    expect(document.activeElement?.getAttribute('role') === 'radio').toBe(keeps);
  });

  it('marks the wrapping and monospaced looks and carries its guide and tooltip', () => {
    render(el(Held, { start: 'm', enroule: true, mono: true, guide: 'unites', titre: 'Display units' }));
    const row = document.querySelector('.reglage-rangee')!;
    expect([row.getAttribute('data-guide'), row.getAttribute('title'), screen.getByRole('radiogroup').className, radios()[0].className])
      .toEqual(['unites', 'Display units', 'reglage-rangee-choix reglage-rangee-choix-enroule', 'reglage-choix reglage-choix-mono']);
  });
});
