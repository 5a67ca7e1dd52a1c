import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { RangePairRow } from './RangePairRow';
import { rangePairPositions } from './rangePair';

afterEach(cleanup);

describe('rangePairPositions', () => {
  it.each([
    { bas: 2, haut: 8, min: 0, max: 10, want: { bas: '20%', haut: '80%', basDessus: false } },
    { bas: 5, haut: 9, min: 0, max: 10, want: { bas: '50%', haut: '90%', basDessus: false } },
    { bas: 6, haut: 6, min: 0, max: 10, want: { bas: '60%', haut: '60%', basDessus: true } },
    { bas: -5, haut: 15, min: 0, max: 10, want: { bas: '0%', haut: '100%', basDessus: false } },
    { bas: 1, haut: 2, min: 0, max: 3, want: { bas: '33.33333333333333%', haut: '66.66666666666666%', basDessus: false } },
    { bas: -20, haut: -15, min: -30, max: -10, want: { bas: '50%', haut: '75%', basDessus: false } },
    { bas: 4, haut: 4, min: 4, max: 4, want: { bas: '0%', haut: '0%', basDessus: false } },
  ])('$bas..$haut within $min..$max', ({ bas, haut, min, max, want }) => {
    expect(rangePairPositions(bas, haut, min, max)).toEqual(want);
  });
});

describe('RangePairRow', () => {
  const setup = (bas: number, haut: number) => {
    const onBas = vi.fn();
    const onHaut = vi.fn();
    render(createElement(RangePairRow, { libelle: 'Depth', min: 0, max: 40, pas: 0.5, bas, haut, valeur: `${bas}–${haut} m`, onBas, onHaut }));
    const low = screen.getByRole('slider', { name: 'Depth, from' }) as HTMLInputElement;
    const high = screen.getByRole('slider', { name: 'Depth, to' }) as HTMLInputElement;
    return { onBas, onHaut, low, high, track: document.querySelector<HTMLElement>('.reglage-plage-piste')! };
  };

  it('puts both positions on the track and both values on their inputs', () => {
    const { low, high, track } = setup(10, 30);
    expect([track.style.getPropertyValue('--bas'), track.style.getPropertyValue('--haut'), low.value, high.value, low.step])
      .toEqual(['25%', '75%', '10', '30', '0.5']);
    expect(screen.getByText('10–30 m').className).toBe('reglage-plage-valeur');
  });

  it.each([
    { bas: 10, haut: 30, lowOnTop: false },
    { bas: 25, haut: 25, lowOnTop: true },
  ])('with the low thumb at $bas the low input is on top: $lowOnTop', ({ bas, haut, lowOnTop }) => {
    const { low, high } = setup(bas, haut);
    expect([low.getAttribute('data-dessus'), high.hasAttribute('data-dessus')]).toEqual([lowOnTop ? 'oui' : null, false]);
  });

  it('reports each input as a number to its own callback, without ordering them', () => {
    const { low, high, onBas, onHaut } = setup(10, 30);
    fireEvent.change(low, { target: { value: '35.5' } });
    fireEvent.change(high, { target: { value: '5' } });
    expect([onBas.mock.calls, onHaut.mock.calls]).toEqual([[[35.5]], [[5]]]);
  });
});
