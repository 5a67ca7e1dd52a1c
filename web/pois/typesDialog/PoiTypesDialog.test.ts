import { act, cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { PoiType } from '../types/poiType';
import { PoiTypesDialog, type PoiTypesDialogProps } from './PoiTypesDialog';

afterEach(cleanup);

const type = (id: string, code: string, label: string, sortOrder: number, archived = false): PoiType => ({
  id, projectId: 'p', code, label, color: '#e5484d', sortOrder, archived, createdAt: '', updatedAt: '',
});
const THREE = [type('t1', 'TGT', 'Target', 1), type('t2', 'DEB', 'Debris', 2), type('t3', 'WRK', 'Wreck', 3)];

function show(props: Partial<PoiTypesDialogProps> = {}) {
  const calls = {
    onCreate: vi.fn(async (f: { code: string; label: string; color: string }) => ({ ...type('new', f.code, f.label, 9), color: f.color })),
    onUpdate: vi.fn(async (t: PoiType) => t),
    onReorder: vi.fn(async () => undefined),
    onRemove: vi.fn(async () => 'archived' as const),
    onRestore: vi.fn(async () => undefined),
    onApplyTemplate: vi.fn(async () => [] as PoiType[]),
    onClose: vi.fn(),
  };
  render(createElement(PoiTypesDialog, { open: true, types: THREE, usage: new Map(), ...calls, ...props }));
  return calls;
}
const field = (name: string) => screen.getByRole('textbox', { name }) as HTMLInputElement;
const keysShown = () => screen.getAllByTitle(/^Key \d$|^No key/).map((k) => k.textContent);
const flush = () => act(async () => {});

describe('PoiTypesDialog', () => {
  it('invites a project without types to start from a preset list', async () => {
    const onApplyTemplate = vi.fn(async () => [type('a', 'HUL', 'Hull', 1)]);
    show({ types: [], onApplyTemplate });
    expect(screen.getByText(/^Give each point a type/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: /^Wreck site\s*Hull, Anchor, Gun, Artefact…$/ }));
    await flush();
    expect(onApplyTemplate).toHaveBeenCalledWith('wreck');
    expect(field('Code of Hull').value).toBe('HUL');
    expect(screen.getByText('Keys 1–9 set the type of the selected points.')).toBeTruthy();
  });

  it.each([
    ['spaced lower case', 's m p', ' Rock   sample ', { code: 'SMP', label: 'Rock sample' }, null],
    ['one letter', 'x', 'Thing', null, 'The code is 2 to 4 capital letters'],
    ['a code an archived type holds', 'old', 'Again', null, 'OLD is already used'],
    ['no name', 'abc', '   ', null, 'A type needs a name'],
  ])('adds a type from its row: %s', async (_, code, name, created, error) => {
    const { onCreate } = show({ types: [...THREE, type('t4', 'OLD', 'Old', 4, true)] });
    fireEvent.click(screen.getByRole('button', { name: 'Add type' }));
    expect(screen.getByText('4', { selector: '.poi-types-touche' })).toBeTruthy();
    fireEvent.change(field('New type code'), { target: { value: code } });
    fireEvent.change(field('New type name'), { target: { value: name } });
    fireEvent.keyDown(field('New type name'), { key: 'Enter' });
    await flush();
    if (created) expect(onCreate).toHaveBeenCalledWith({ ...created, color: '#f4a83b' });
    else expect(onCreate).not.toHaveBeenCalled();
    expect(screen.queryByRole('alert')?.textContent ?? null).toBe(error);
  });

  it('keeps at most four capitals in a code field and saves a valid edit on leaving', async () => {
    const { onUpdate } = show();
    const code = field('Code of Debris');
    fireEvent.change(code, { target: { value: 'ébcde' } });
    expect(code.value).toBe('EBCD');
    fireEvent.blur(code);
    await flush();
    expect(onUpdate).toHaveBeenCalledWith(expect.objectContaining({ id: 't2', code: 'EBCD' }));
    fireEvent.change(field('Code of Debris'), { target: { value: 'tgt' } });
    fireEvent.keyDown(field('Code of Debris'), { key: 'Enter' });
    expect(screen.getByRole('alert').textContent).toBe('TGT is already used');
    expect(onUpdate).toHaveBeenCalledTimes(1);
  });

  it('drops a pending edit on Escape without closing, and does nothing for an unchanged value', async () => {
    const { onUpdate, onClose } = show();
    const name = field('Name of DEB');
    name.focus();
    fireEvent.change(name, { target: { value: 'Rubbish' } });
    fireEvent.keyDown(name, { key: 'Escape' });
    expect(name.value).toBe('Debris');
    expect(onClose).not.toHaveBeenCalled();
    fireEvent.change(name, { target: { value: 'Debris' } });
    fireEvent.blur(name);
    await flush();
    expect(onUpdate).not.toHaveBeenCalled();
    expect(screen.getByRole('dialog', { name: 'Point types' })).toBeTruthy();
  });

  it('archives a used type, moves the later keys up and restores it last', async () => {
    const { onRemove, onRestore } = show({ usage: new Map([['t1', 1]]) });
    expect(keysShown()).toEqual(['1', '2', '3']);
    expect(screen.getByRole('button', { name: 'Remove TGT' }).title).toBe('Archive: its points keep this type');
    expect(screen.getByRole('button', { name: 'Remove DEB' }).title).toBe('Remove');
    fireEvent.click(screen.getByRole('button', { name: 'Remove TGT' }));
    await flush();
    expect(onRemove).toHaveBeenCalledWith('t1');
    const archive = screen.getByRole('region', { name: 'Archived' });
    expect(archive.textContent).toContain('TGT Target · used by 1 point');
    expect(keysShown()).toEqual(['1', '2']);
    expect(field('Code of Debris')).toBeTruthy();
    fireEvent.click(within(archive).getByRole('button', { name: 'Restore' }));
    await flush();
    expect(onRestore).toHaveBeenCalledWith('t1');
    const codes = screen.getAllByRole('textbox', { name: /^Code of / }).map((f) => (f as HTMLInputElement).value);
    expect(codes).toEqual(['DEB', 'WRK', 'TGT']);
  });

  it('swaps neighbours and renumbers the list for onReorder; the ends are disabled', async () => {
    const { onReorder } = show();
    expect((screen.getByRole('button', { name: 'Move TGT up' }) as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByRole('button', { name: 'Move WRK down' }) as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByRole('button', { name: 'Move TGT down' }));
    await flush();
    expect(onReorder).toHaveBeenCalledWith(['t2', 't1', 't3']);
    expect(screen.getAllByRole('textbox', { name: /^Code of / }).map((f) => (f as HTMLInputElement).value)).toEqual(['DEB', 'TGT', 'WRK']);
  });

  it('counts what each preset list would add, archived codes included', async () => {
    show({ types: [type('d', 'DEB', 'Debris', 1, true), type('s', 'SMP', 'Sample', 2)] });
    fireEvent.click(screen.getByRole('button', { name: 'Add from a list' }));
    const wreck = screen.getByRole('menuitem', { name: /^Wreck site/ });
    // SMP is there; the archived DEB comes back with the seven new ones.
    expect(wreck.textContent).toContain('Adds 8 types');
  });

  it('says so at the bottom when a save fails', async () => {
    show({ onUpdate: vi.fn(async () => Promise.reject(new Error('disk full'))) });
    fireEvent.click(screen.getAllByRole('button', { name: 'Colour: Red' })[1]);
    fireEvent.click(screen.getByRole('button', { name: 'Blue' }));
    await flush();
    expect(screen.getByText("Couldn't save · disk full")).toBeTruthy();
  });
});
