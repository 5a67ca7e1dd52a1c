import { act, cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { HomeHeader, type HomeHeaderProps } from './HomeHeader';

afterEach(cleanup);

const base: HomeHeaderProps = { onNewProject: () => {}, majDisponible: null, productTourReady: false, productTourChecking: false };
const show = (props: Partial<HomeHeaderProps>) => render(createElement(HomeHeader, { ...base, ...props }));
const buttons = () => screen.getAllByRole('button').map((b) => b.textContent);

describe('HomeHeader', () => {
  it.each([
    ['no optional handler: New project only', {}, ['New project']],
    ["What's new and an update", { onOpenWhatsNew: () => {}, onOpenUpdates: () => {}, majDisponible: '3.21.0' }, ["What's new", 'Update to v3.21.0', 'New project']],
    ['no update known', { onOpenUpdates: () => {} }, ['Check for updates', 'New project']],
  ])('%s', (_, props, expected) => {
    show(props);
    expect(buttons()).toEqual(expected);
  });

  it.each([
    [{ productTourReady: true }, 'About four minutes on a real seafloor.', false, undefined],
    [{ productTourChecking: true }, 'Checking the connection…', true, undefined],
    [{}, 'Needs an internet connection', true, 'oui'],
  ])('the product tour card %j', (state, line, disabled, offline) => {
    show({ onProductTour: () => {}, ...state });
    const card = screen.getByRole('button', { name: /^Product tour/ });
    expect([card.textContent, (card as HTMLButtonElement).disabled, card.dataset.horsLigne]).toEqual([`Product tour${line}`, disabled, offline]);
  });

  it('runs the monitoring demo once at a time and shows its failure', async () => {
    let fail!: (error: Error) => void;
    const onMonitoringDemo = vi.fn(() => new Promise((_, reject) => (fail = reject)));
    show({ onMonitoringDemo });
    const user = userEvent.setup();
    const card = screen.getByRole('button', { name: /^Monitoring demo/ });
    expect(card.title).toBe('Opens a demo project: a support vessel and two ROVs over a synthetic seabed, no equipment');
    await user.click(card);
    expect([card.textContent, (card as HTMLButtonElement).disabled]).toEqual(['Monitoring demoOpening the demo…', true]);
    await user.click(card);
    await act(async () => fail(new Error('no space left')));
    expect(screen.getByRole('alert').textContent).toBe("Couldn't open the demo: no space left");
    expect([card.textContent, (card as HTMLButtonElement).disabled, onMonitoringDemo.mock.calls.length]).toEqual([
      'Monitoring demoA vessel and two ROVs, live.',
      false,
      1,
    ]);
  });
});
