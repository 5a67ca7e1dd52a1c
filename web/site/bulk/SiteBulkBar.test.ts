import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { kindsTitle, newerNotice } from './bulkTexts';
import { SiteBulkBar } from './SiteBulkBar';

afterEach(cleanup);

describe('the bar of a mixed choice', () => {
  it('names the kinds, most numerous first, and clears on Escape', () => {
    const onClear = vi.fn();
    const refs = [
      { kind: 'measurement' as const, id: 'm1' },
      { kind: 'terrain' as const, id: 't1' },
      { kind: 'measurement' as const, id: 'm2' },
    ];
    const onMove = vi.fn();
    render(createElement(SiteBulkBar, { refs, allHidden: true, notice: null, onClear, onMove, onVisible: vi.fn(), onDelete: vi.fn() }));
    const count = screen.getByText('3 selected');
    expect(count.getAttribute('title')).toBe('2 measurements · 1 terrain');
    expect(screen.getByRole('button', { name: 'Show' })).toBeTruthy();
    const move = screen.getByRole('button', { name: 'Move to' });
    expect(move.getAttribute('title')).toBe('Put the 3 items in a folder');
    fireEvent.click(move);
    expect(onMove).toHaveBeenCalledWith(move);
    fireEvent.keyDown(screen.getByRole('button', { name: 'Show' }), { key: 'Escape' });
    expect(onClear).toHaveBeenCalledTimes(1);
    fireEvent.click(screen.getByRole('button', { name: 'More actions' }));
    expect(screen.getByRole('menuitem', { name: /Delete 3 items…/ })).toBeTruthy();
  });

  it('shows the newer notice with its Undo', () => {
    const onUndo = vi.fn();
    const notice = newerNotice({ texte: 'Moved 2 items', at: 5, onUndo }, { texte: 'Old', at: 1 });
    expect(notice?.texte).toBe('Moved 2 items');
    render(createElement(SiteBulkBar, { refs: [], allHidden: false, notice, onClear: vi.fn() }));
    fireEvent.click(screen.getByRole('button', { name: 'Undo' }));
    expect(onUndo).toHaveBeenCalled();
    expect(kindsTitle([])).toBe('');
  });
});
