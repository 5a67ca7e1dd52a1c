import { act, cleanup, fireEvent, render, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { FileDropZone } from './FileDropZone';
import { FilePicker } from './FilePicker';

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

const el = createElement;
const EXTENSIONS = ['.xyz', '.csv'];
const file = (name: string) => new File(['1 2 3'], name);
const files = (...list: File[]) => ({ dataTransfer: { types: ['Files'], files: list, dropEffect: 'none' } });
const text = { dataTransfer: { types: ['text/plain'], files: [], dropEffect: 'none' } };

function zone(onFichier = vi.fn()) {
  render(el(FileDropZone, { extensions: EXTENSIONS, onFichier, invite: 'Drop it', className: 'zone' },
    el('span', { className: 'inner' }, 'Terrain')));
  return { onFichier, area: document.querySelector('.zone')!, inner: document.querySelector('.inner')! };
}
const veil = () => document.querySelector('.depot-voile') !== null;
const refusal = () => document.querySelector('.depot-refus')?.textContent ?? null;

describe('FileDropZone', () => {
  it('counts the depth so crossing inner elements does not hide the overlay', () => {
    const { area, inner } = zone();
    const seen: boolean[] = [];
    fireEvent.dragEnter(area, files());
    fireEvent.dragEnter(inner, files());
    fireEvent.dragLeave(area, files());
    seen.push(veil());
    fireEvent.dragLeave(inner, files());
    seen.push(veil());
    fireEvent.dragLeave(area, files());
    fireEvent.dragEnter(area, files());
    seen.push(veil());
    expect(seen).toEqual([true, false, true]);
  });

  it('ignores drags without files', () => {
    const { area, onFichier } = zone();
    fireEvent.dragEnter(area, text);
    fireEvent.drop(area, text);
    expect([veil(), onFichier.mock.calls.length]).toEqual([false, 0]);
  });

  it.each([
    { name: 'survey.XYZ', accepted: true, says: null },
    { name: 'report.pdf', accepted: false, says: ".pdf isn't a format Velmora can read. Try .xyz, .csv." },
    { name: 'README', accepted: false, says: "That file isn't a format Velmora can read. Try .xyz, .csv." },
  ])('a drop of $name is accepted: $accepted', ({ name, accepted, says }) => {
    const { area, onFichier } = zone();
    fireEvent.dragEnter(area, files(file(name)));
    fireEvent.drop(area, files(file(name), file('other.xyz')));
    expect([veil(), onFichier.mock.calls.map((c) => c[0].name), refusal()]).toEqual([false, accepted ? [name] : [], says]);
  });

  it('shows a refusal for 6 s, restarted by a new refusal', () => {
    vi.useFakeTimers();
    const { area } = zone();
    fireEvent.drop(area, files(file('a.pdf')));
    act(() => vi.advanceTimersByTime(4000));
    fireEvent.drop(area, files(file('b.doc')));
    act(() => vi.advanceTimersByTime(4000));
    const after8 = refusal();
    act(() => vi.advanceTimersByTime(2000));
    expect([after8?.startsWith('.doc'), refusal()]).toEqual([true, null]);
  });
});

describe('FilePicker', () => {
  it.each([
    { multiple: false, want: ['a.xyz'] },
    { multiple: true, want: ['a.xyz', 'b.csv'] },
  ])('with multiple $multiple reports $want from the chooser and empties its input', async ({ multiple, want }) => {
    const user = userEvent.setup();
    const onFichiers = vi.fn();
    render(el(FilePicker, { extensions: EXTENSIONS, multiple, titre: 'Terrain file', onFichiers }));
    const input = document.querySelector('input[type="file"]') as HTMLInputElement;
    expect([input.accept, screen.getByRole('button').textContent]).toEqual(['.xyz,.csv', multiple ? 'Choose files…' : 'Choose file…']);
    let emptied: string | null = null;
    onFichiers.mockImplementation(() => (emptied = input.value));
    await user.upload(input, [file('a.xyz'), file('b.csv')]);
    expect([onFichiers.mock.calls.map((c) => c[0].map((f: File) => f.name)), emptied]).toEqual([[want], '']);
  });

  it('with multiple hands on every dropped file once the first is accepted', () => {
    const onFichiers = vi.fn();
    render(el(FilePicker, { extensions: EXTENSIONS, multiple: true, titre: 'Files', onFichiers }));
    fireEvent.drop(document.querySelector('.coq-depot')!, files(file('a.xyz'), file('notes.txt')));
    expect(onFichiers.mock.calls.map((c) => c[0].map((f: File) => f.name))).toEqual([['a.xyz', 'notes.txt']]);
  });
});
