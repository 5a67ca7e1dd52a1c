import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { ChoiceGroup } from './ChoiceGroup';
import { SliderRow } from './SliderRow';
import { ToggleRow } from './ToggleRow';

afterEach(cleanup);

const el = createElement;

describe('ToggleRow', () => {
  it.each(['{ }', '{Enter}'])('%s toggles the switch and never reaches the screen', async (key) => {
    const user = userEvent.setup();
    const outer = vi.fn();
    function Host() {
      const [on, setOn] = useState(false);
      return el('div', { onKeyDown: outer }, el(ToggleRow, { libelle: 'Grid', actif: on, onChange: setOn }));
    }
    render(el(Host));
    screen.getByRole('switch', { name: 'Grid' }).focus();
    await user.keyboard(key);
    expect([screen.getByRole('switch').getAttribute('aria-checked'), outer.mock.calls.length]).toEqual(['true', 0]);
  });

  it('toggles from its label too', async () => {
    const user = userEvent.setup();
    const onChange = vi.fn();
    render(el(ToggleRow, { libelle: 'Grid', actif: true, onChange, detail: 'Every 10 m' }));
    await user.click(screen.getByText('Grid'));
    expect(onChange.mock.calls).toEqual([[false]]);
  });
});

describe('SliderRow', () => {
  const setup = () => {
    const onChange = vi.fn();
    render(el(SliderRow, { nom: 'Opacity', valeur: 1, min: 0, max: 3, pas: 1, format: (v: number) => `${v} of 3`, onChange }));
    return { onChange, slider: screen.getByRole('slider', { name: 'Opacity' }) as HTMLInputElement };
  };

  it('shows its formatted value and its filled part', () => {
    const { slider } = setup();
    expect([screen.getByText('1 of 3').className, slider.style.getPropertyValue('--part')]).toEqual(['reglage-valeur', '33.33%']);
  });

  it.each([
    { how: 'Escape', act: (s: HTMLElement) => fireEvent.keyDown(s, { key: 'Escape' }) },
    { how: 'Enter', act: (s: HTMLElement) => fireEvent.keyDown(s, { key: 'Enter' }) },
    { how: 'pointer-up', act: (s: HTMLElement) => fireEvent.pointerUp(s) },
    { how: 'another key', act: (s: HTMLElement) => fireEvent.keyDown(s, { key: 'ArrowRight' }), keeps: true },
  ])('gives up the focus after $how', ({ act, keeps }) => {
    const { slider } = setup();
    slider.focus();
    act(slider);
    expect(document.activeElement === slider).toBe(keeps === true);
  });

  it('reports numbers', () => {
    const { slider, onChange } = setup();
    fireEvent.change(slider, { target: { value: '2' } });
    expect(onChange.mock.calls).toEqual([[2]]);
  });
});

describe('ChoiceGroup', () => {
  const CHOICES = [
    { valeur: 'plan', libelle: 'Plan', titre: 'Seen from above' },
    { valeur: 'profil', libelle: 'Profile' },
    { valeur: 'trois', libelle: '3D' },
  ];

  it('makes every plate a tab stop, chooses on click and has no arrow keys', async () => {
    const user = userEvent.setup();
    const onChoisir = vi.fn();
    render(el(ChoiceGroup<string>, { nom: 'View', choix: CHOICES, courant: 'profil', onChoisir }));
    expect(screen.getByRole('radiogroup', { name: 'View' })).toBeTruthy();
    expect(screen.getAllByRole('radio').map((r) => `${r.textContent}:${r.getAttribute('aria-checked')}`))
      .toEqual(['Plan:false', 'Profile:true', '3D:false']);
    const seen: (string | null)[] = [];
    for (let i = 0; i < 3; i += 1) {
      await user.tab();
      seen.push(document.activeElement!.textContent);
    }
    await user.keyboard('{ArrowLeft}');
    seen.push(document.activeElement!.textContent);
    await user.click(screen.getByTitle('Seen from above'));
    expect([seen, onChoisir.mock.calls]).toEqual([['Plan', 'Profile', '3D', '3D'], [['plan']]]);
  });

  it('turns every plate off while inactive', () => {
    render(el(ChoiceGroup<string>, { nom: 'View', choix: CHOICES, courant: 'plan', onChoisir: () => {}, inactif: true }));
    expect([document.querySelector('.reglage')!.getAttribute('data-inactif'),
      screen.getAllByRole('radio').every((r) => (r as HTMLButtonElement).disabled)]).toEqual(['oui', true]);
  });
});
