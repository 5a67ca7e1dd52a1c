import { act, cleanup, render, renderHook, screen } from '@testing-library/react';
import { createElement } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UpdateDialog } from './UpdateDialog';
import { useUpdateController } from './useUpdateController';

// A plain browser tab: no host was injected, so nothing is asked of one.
afterEach(cleanup);

describe('updates outside the host', () => {
  it('a check resolves to null at once and the step stays idle', async () => {
    const { result } = renderHook(() => useUpdateController());
    await act(async () => expect(await result.current.verifier()).toBeNull());
    expect(result.current.etape).toEqual({ sorte: 'repos' });
  });

  it('the dialog shows only the channel list and Close', async () => {
    const errors = vi.spyOn(console, 'error');
    function Shown() {
      return createElement(UpdateDialog, { maj: useUpdateController(), onRedemarrer: () => {}, onClose: () => {} });
    }
    await act(async () => {
      render(createElement(Shown));
    });
    const dialog = screen.getByRole('dialog', { name: 'Software update' });
    expect([...dialog.querySelector('.maj')!.children].map((c) => c.className)).toEqual(['maj-canal']);
    expect([...dialog.querySelectorAll('.wizard-actions button')].map((b) => b.textContent)).toEqual(['Close']);
    expect(errors).not.toHaveBeenCalled();
  });
});
