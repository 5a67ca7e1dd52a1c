import { cleanup, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { ErrorNote } from './ErrorNote';
import { FactList } from './FactList';
import { FileRow } from './FileRow';
import { ProcessingNote } from './ProcessingNote';
import { WarningNote } from './WarningNote';

afterEach(cleanup);

const el = createElement;

describe('wizard notes', () => {
  it.each([
    { name: 'WarningNote', node: el(WarningNote, null, '12 rows had no depth'), role: 'status', cls: 'coq-alerte', text: '12 rows had no depth' },
    { name: 'ErrorNote', node: el(ErrorNote, null, 'Reading survey.xyz failed: line 4'), role: 'alert', cls: 'coq-erreur', text: 'Reading survey.xyz failed: line 4' },
    { name: 'ProcessingNote', node: el(ProcessingNote, { phase: 'Building the terrain' }), role: 'status', cls: 'coq-traitement', text: 'Building the terrain\u2026' },
  ])('$name is a $role', ({ node, role, cls, text }) => {
    render(node);
    const note = screen.getByRole(role);
    expect([note.className, note.textContent]).toEqual([cls, text]);
  });

  it('puts the warning icon before the text and the spinner above the phase', () => {
    render(el('div', null, el(WarningNote, null, 'Careful'), el(ProcessingNote, { phase: 'Reading' })));
    expect(document.querySelector('.coq-alerte > svg.coq-alerte-glyphe')).not.toBeNull();
    expect([...document.querySelector('.coq-traitement')!.children].map((c) => c.className || c.tagName)).toEqual(['wizard-spinner', 'P']);
  });
});

describe('FileRow', () => {
  it('shows the full name as a tooltip and meta and action only when given', () => {
    const long = 'survey-2026-03-14-wreck-of-the-amelia-multibeam.xyz';
    const { rerender } = render(el(FileRow, { nom: long }));
    expect([screen.getByTitle(long).className, document.querySelector('.coq-fichier-meta'), document.querySelector('.coq-fichier-action')])
      .toEqual(['coq-fichier-nom', null, null]);
    rerender(el(FileRow, { nom: long, meta: '4.2 MB', action: el('button', { type: 'button' }, 'Remove') }));
    expect([document.querySelector('.coq-fichier-meta')!.textContent, screen.getByRole('button').closest('.coq-fichier-action') !== null])
      .toEqual(['4.2 MB', true]);
  });
});

describe('FactList', () => {
  it('is a definition list of label and value pairs in order', () => {
    render(el(FactList, { faits: [['Points', '1 204 332'], ['Datum', 'WGS 84 / UTM 31N']] }));
    const groups = [...document.querySelectorAll('dl.coq-faits > .coq-fait')];
    expect(groups.map((g) => [g.querySelector('dt')!.textContent, g.querySelector('dd')!.textContent])).toEqual([
      ['Points', '1 204 332'],
      ['Datum', 'WGS 84 / UTM 31N'],
    ]);
  });
});
