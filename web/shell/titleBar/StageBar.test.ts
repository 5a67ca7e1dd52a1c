import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { StageBar } from './StageBar';
import type { WorkStage } from './stages';

afterEach(cleanup);

const setup = (etape: WorkStage, simulation: boolean) => {
  const onEtape = vi.fn();
  const onSimulation = vi.fn();
  render(createElement(StageBar, { etape, onEtape, simulation, onSimulation }));
  const current = screen
    .getAllByRole('button')
    .filter((b) => b.getAttribute('aria-current') === 'step')
    .map((b) => b.textContent);
  return { onEtape, onSimulation, nav: screen.getByRole('navigation', { name: 'Stages' }), current };
};

describe('StageBar', () => {
  it.each([
    { etape: 'preparer' as const, simulation: false, pose: 'preparer', current: ['Prepare'], pressed: 'false' },
    { etape: 'rapport' as const, simulation: false, pose: 'rapport', current: ['Report'], pressed: 'false' },
    { etape: 'surveiller' as const, simulation: true, pose: 'simulation', current: ['Monitor'], pressed: 'true' },
  ])('$etape with simulation $simulation', ({ etape, simulation, pose, current, pressed }) => {
    const bar = setup(etape, simulation);
    expect([
      bar.nav.getAttribute('data-pose'),
      bar.current,
      screen.getByRole('button', { name: 'Simulation' }).getAttribute('aria-pressed'),
    ]).toEqual([pose, current, pressed]);
  });

  it('calls onEtape for the current stage too, and onSimulation for the toggle', async () => {
    const user = userEvent.setup();
    const bar = setup('surveiller', false);
    await user.click(screen.getByRole('button', { name: 'Monitor' }));
    await user.click(screen.getByRole('button', { name: 'Report' }));
    await user.click(screen.getByRole('button', { name: 'Simulation' }));
    expect([bar.onEtape.mock.calls, bar.onSimulation.mock.calls.length]).toEqual([[['surveiller'], ['rapport']], 1]);
  });

  it('puts a separator between stages only', () => {
    const { nav } = setup('preparer', false);
    expect(Array.from(nav.children).map((c) => c.className)).toEqual([
      'etapes-indicateur',
      'etape',
      'etapes-sep',
      'etape',
      'etapes-sep',
      'etape',
      'etapes-filet',
      'etape etape-simulation',
    ]);
  });
});
