import { cleanup, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it } from 'vitest';
import { ShortcutsDialog } from './ShortcutsDialog';

afterEach(cleanup);

describe('ShortcutsDialog', () => {
  it('shows the nine groups and thirty-nine lines with their key caps and notes', () => {
    render(createElement(ShortcutsDialog, { onClose: () => {} }));
    screen.getByRole('dialog', { name: 'Keyboard shortcuts' });
    const groups = [...document.querySelectorAll('.raccourcis-groupe')];
    expect(groups.map((g) => [g.querySelector('.raccourcis-titre')!.textContent, g.querySelectorAll('.raccourcis-ligne').length]))
      .toEqual([['In a project', 3], ['Moving around', 3], ['Reading the terrain', 8], ['Points of interest', 4],
        ['Site folders', 6], ['While measuring', 3], ['With a model selected', 2], ['In the camera path', 1], ['In the cockpit', 9]]);
    const ctrlClick = [...document.querySelectorAll('.raccourcis-ligne')].find((l) => l.textContent?.includes('Add to the selection'))!;
    expect([[...ctrlClick.querySelectorAll('kbd')].map((k) => k.textContent), ctrlClick.querySelector('.raccourcis-geste')?.textContent,
      ctrlClick.querySelector('.raccourcis-note')?.textContent]).toEqual([['Ctrl'], 'click', 'In the site list, or on a point in the view.']);
  });
});
