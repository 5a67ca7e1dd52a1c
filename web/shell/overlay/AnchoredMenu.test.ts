import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement, Fragment, useState } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { AnchoredMenu, type MenuAnchor } from './AnchoredMenu';
import { MenuButton, MenuItem, SubMenu } from './MenuRows';
import { treatFocusAsKeyboardFocus } from './jsdomLayout';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const el = createElement;

function Host({ point, onPick = () => {} }: { point?: { x: number; y: number }; onPick?: (v: string) => void }) {
  const [anchor, setAnchor] = useState<MenuAnchor | null>(null);
  return el(
    Fragment,
    null,
    el(MenuButton, { libelle: 'Layers', ouvert: anchor !== null, onOuvrir: (b) => setAnchor(point ?? b) }),
    el('button', null, 'Elsewhere'),
    anchor
      ? el(
          AnchoredMenu,
          { ancre: anchor, onClose: () => setAnchor(null), titre: 'Layers' },
          el(MenuItem, { onClick: () => onPick('a'), children: 'Alpha' }),
          el(MenuItem, { disabled: true, children: 'Off' }),
          el(MenuItem, { coche: true, children: 'Beta' }),
          el(SubMenu, { libelle: 'More', children: el(MenuItem, { children: 'Gamma' }) }),
        )
      : null,
  );
}

const name = () => (document.activeElement as HTMLElement).textContent;

describe('AnchoredMenu', () => {
  it('moves the focus in after a keyboard open and wraps over enabled rows', async () => {
    const user = userEvent.setup();
    render(el(Host));
    screen.getByRole('button', { name: 'Layers' }).focus();
    treatFocusAsKeyboardFocus();
    await user.keyboard('{Enter}');
    const seen = [name()];
    for (const key of ['{ArrowUp}', '{ArrowDown}', '{ArrowDown}', '{ArrowDown}', '{End}', '{Home}']) {
      await user.keyboard(key);
      seen.push(name());
    }
    expect(seen).toEqual(['Alpha', 'More', 'Alpha', 'Beta', 'More', 'More', 'Alpha']);
  });

  it('leaves the focus alone after a pointer open, closes on Escape and refocuses the anchor', async () => {
    const user = userEvent.setup();
    render(el(Host));
    const button = screen.getByRole('button', { name: 'Layers' });
    await user.click(button);
    expect([screen.getByRole('menu', { name: 'Layers' }) !== null, button.getAttribute('aria-expanded'),
      document.activeElement === button]).toEqual([true, 'true', true]);
    screen.getByRole('button', { name: 'Elsewhere' }).focus();
    await user.keyboard('{Escape}');
    expect([screen.queryByRole('menu'), document.activeElement]).toEqual([null, button]);
  });

  it('a menu at a point gives the focus back to the element that had it', async () => {
    const user = userEvent.setup();
    render(el(Host, { point: { x: 30, y: 40 } }));
    const button = screen.getByRole('button', { name: 'Layers' });
    await user.click(button);
    (screen.getByRole('menuitem', { name: 'Alpha' }) as HTMLElement).focus();
    await user.keyboard('{Escape}');
    expect(document.activeElement).toBe(button);
  });

  it.each([
    { target: 'Elsewhere', closes: true },
    { target: 'Alpha', closes: false },
  ])('a press on $target closes it: $closes', ({ target, closes }) => {
    render(el(Host));
    fireEvent.click(screen.getByRole('button', { name: 'Layers' }));
    fireEvent.mouseDown(screen.getByRole(target === 'Alpha' ? 'menuitem' : 'button', { name: target }));
    expect(screen.queryByRole('menu') === null).toBe(closes);
  });

  it('keeps every key press inside the menu from the screen', () => {
    const outer = vi.fn();
    document.body.addEventListener('keydown', outer);
    render(el(Host));
    fireEvent.click(screen.getByRole('button', { name: 'Layers' }));
    fireEvent.keyDown(screen.getByRole('menuitem', { name: 'Alpha' }), { key: 'x' });
    document.body.removeEventListener('keydown', outer);
    expect(outer).not.toHaveBeenCalled();
  });

  it('marks check rows and opens a nested list in place', async () => {
    const user = userEvent.setup();
    render(el(Host));
    await user.click(screen.getByRole('button', { name: 'Layers' }));
    expect(screen.getByRole('menuitemcheckbox', { name: 'Beta' }).getAttribute('aria-checked')).toBe('true');
    const more = screen.getByRole('menuitem', { name: 'More' });
    await user.click(more);
    expect([more.getAttribute('aria-expanded'), screen.getByRole('menuitem', { name: 'Gamma' }).closest('.site-menu-sous') !== null]).toEqual(['true', true]);
  });
});
