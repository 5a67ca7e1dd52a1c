import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { InlineTitleEditor } from './InlineTitleEditor';

afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function setup(titre = 'Wreck A') {
  const onRenommer = vi.fn();
  const outerKeys = vi.fn();
  const view = render(
    createElement('div', { onKeyDown: outerKeys }, createElement(InlineTitleEditor, { titre, onRenommer })),
  );
  const start = async (user = userEvent.setup()) => {
    await user.click(screen.getByRole('button', { name: `Rename ${titre}` }));
    return screen.getByRole('textbox', { name: 'Name' }) as HTMLInputElement;
  };
  return { onRenommer, outerKeys, view, start };
}

describe('InlineTitleEditor', () => {
  it.each([
    ['  Wreck B  {Enter}', [['Wreck B']]],
    [' Wreck A {Enter}', []],
    ['Other{Escape}', []],
  ])('typing %s renames with %o', async (typed, calls) => {
    const user = userEvent.setup();
    const { onRenommer, start } = setup();
    const field = await start(user);
    await user.clear(field);
    await user.type(field, typed);
    expect(onRenommer.mock.calls).toEqual(calls);
    expect(screen.queryByRole('textbox')).toBeNull();
  });

  it('starts with the whole name selected', async () => {
    const { start } = setup();
    const field = await start();
    expect([field.value, field.selectionStart, field.selectionEnd, document.activeElement === field]).toEqual([
      'Wreck A',
      0,
      7,
      true,
    ]);
  });

  it('refuses an empty name, then drops the edit on blur', async () => {
    const user = userEvent.setup();
    const { onRenommer, start } = setup();
    const field = await start(user);
    await user.clear(field);
    await user.type(field, '   {Enter}');
    expect(field.getAttribute('aria-invalid')).toBe('true');
    expect(field.title).toBe("A name can't be empty");
    await user.type(field, 'x');
    expect(field.hasAttribute('aria-invalid')).toBe(false);
    await user.clear(field);
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    act(() => field.blur());
    expect(screen.getByRole('button', { name: 'Rename Wreck A' })).toBeTruthy();
    expect(onRenommer).not.toHaveBeenCalled();
  });

  it('commits on blur, but keeps the edit while the window has lost focus', async () => {
    const user = userEvent.setup();
    const { onRenommer, start } = setup();
    const field = await start(user);
    await user.type(field, ' 2');
    vi.spyOn(document, 'hasFocus').mockReturnValue(false);
    fireEvent.blur(field);
    expect(screen.getByRole('textbox')).toBe(field);
    vi.spyOn(document, 'hasFocus').mockReturnValue(true);
    fireEvent.blur(field);
    expect(onRenommer.mock.calls).toEqual([['Wreck A 2']]);
  });

  it('keeps its keys from the screen', async () => {
    const user = userEvent.setup();
    const { outerKeys, start } = setup();
    const field = await start(user);
    await user.type(field, 'ab{Escape}');
    expect(outerKeys).not.toHaveBeenCalled();
  });

  it('gives the focus back to the title button after Enter', async () => {
    const user = userEvent.setup();
    const { start } = setup();
    const field = await start(user);
    await user.type(field, '{Enter}');
    await act(() => new Promise((resolve) => requestAnimationFrame(() => resolve(undefined))));
    expect(document.activeElement).toBe(screen.getByRole('button', { name: 'Rename Wreck A' }));
  });

  it('drops an edit when the name changes from outside', async () => {
    const { view, start } = setup();
    await start();
    view.rerender(
      createElement('div', null, createElement(InlineTitleEditor, { titre: 'Other', onRenommer: () => {} })),
    );
    expect(screen.getByRole('button', { name: 'Rename Other' })).toBeTruthy();
  });
});
