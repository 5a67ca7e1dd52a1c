import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { DeleteFolderDialog } from './DeleteFolderDialog';
import { folderDeletionTexts } from './texts';

afterEach(cleanup);

const texts = (members: string[]) =>
  folderDeletionTexts({
    name: 'Reef',
    members: members.map((kind, i) => ({ kind, id: String(i) }) as never),
    subfolders: 0,
    draped: { imagery: 0, vectors: 0 },
  });

describe('the delete-folder dialog', () => {
  it.each([
    [false, 'Delete folder'],
    [true, 'Delete folder and 2 terrains'],
  ])('with the box ticked %s, answers from "%s" with Cancel focused first', (tick, button) => {
    const onDelete = vi.fn();
    render(createElement(DeleteFolderDialog, { texts: texts(['terrain', 'terrain', 'plongee']), onDelete, onCancel: vi.fn() }));
    expect(screen.getByRole('dialog', { name: 'Delete folder “Reef”?' })).toBeTruthy();
    expect(document.activeElement?.textContent).toBe('Cancel');
    expect(screen.queryByText(/can't be undone/)).toBeNull();
    if (tick) fireEvent.click(screen.getByRole('checkbox', { name: 'Also delete its 2 terrains' }));
    if (tick) expect(screen.getByText(/Its dive goes back to Dives\.$/)).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: button }));
    expect(onDelete).toHaveBeenCalledWith(tick);
  });

  it('offers no box over dives alone, and Cancel answers nothing', () => {
    const onDelete = vi.fn();
    const onCancel = vi.fn();
    render(createElement(DeleteFolderDialog, { texts: texts(['plongee']), onDelete, onCancel }));
    expect(screen.queryByRole('checkbox')).toBeNull();
    fireEvent.click(screen.getByRole('button', { name: 'Cancel' }));
    expect(onCancel).toHaveBeenCalled();
    expect(onDelete).not.toHaveBeenCalled();
  });
});
