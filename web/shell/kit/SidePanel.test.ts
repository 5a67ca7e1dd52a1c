import { cleanup, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { SidePanel, type SidePanelProps } from './SidePanel';

afterEach(cleanup);

function Counter() {
  const [n, setN] = useState(0);
  return createElement('button', { onClick: () => setN(n + 1) }, `clicked ${n}`);
}

const panel = (props: Partial<SidePanelProps> = {}) =>
  render(createElement(SidePanel, { title: 'Site', side: 'left', ...props }, createElement(Counter)));

describe('SidePanel', () => {
  it.each([
    [{ compte: 0 }, 'Site (0) \u2014 show', '0'],
    [{ compte: 12 }, 'Site (12) \u2014 show', '12'],
    [{}, 'Site \u2014 show', null],
  ])('collapsed with %o is named %s', (extra, name, shownCount) => {
    const { container } = panel({ defaultCollapsed: true, ...extra });
    const tab = screen.getByRole('button', { name });
    expect(tab.getAttribute('aria-expanded')).toBe('false');
    expect(container.querySelector('.panel-plie-compte')?.textContent ?? null).toBe(shownCount);
    expect(container.querySelector('aside')!.className).toBe('panel panel-left panel-collapsed');
  });

  it('keeps the body mounted while collapsed', async () => {
    const user = userEvent.setup();
    const { container } = panel();
    await user.click(screen.getByText('clicked 0'));
    await user.click(screen.getByRole('button', { name: 'Site \u2014 hide' }));
    expect((container.querySelector('.panel-body') as HTMLElement).hidden).toBe(true);
    await user.click(screen.getByRole('button', { name: 'Site \u2014 show' }));
    expect(screen.getByText('clicked 1')).toBeTruthy();
  });

  it('moves the focus to the new button only when the pressed one had it', async () => {
    const user = userEvent.setup();
    panel();
    screen.getByRole('button', { name: 'Site \u2014 hide' }).focus();
    await user.keyboard('{Enter}');
    const tab = screen.getByRole('button', { name: 'Site \u2014 show' });
    expect(document.activeElement).toBe(tab);

    // A pointer press without focus (as WebKit does for buttons) leaves the focus alone.
    tab.blur();
    tab.dispatchEvent(new MouseEvent('click', { bubbles: true }));
    await screen.findByRole('button', { name: 'Site \u2014 hide' });
    expect(document.activeElement).toBe(document.body);
  });

  it('follows a caller-controlled state and still reports each toggle', async () => {
    const user = userEvent.setup();
    const onReplier = vi.fn();
    panel({ replie: false, onReplier });
    await user.click(screen.getByRole('button', { name: 'Site \u2014 hide' }));
    await user.click(screen.getByRole('button', { name: 'Site \u2014 hide' }));
    expect(onReplier.mock.calls).toEqual([[true], [true]]);
  });

  it('points the chevrons of a right panel the other way', () => {
    const { container } = panel({ side: 'right', entete: 'extra' });
    expect(container.querySelector('aside')!.className).toBe('panel panel-right');
    expect(container.querySelector('.panel-entete')!.textContent).toBe('extra');
  });
});
