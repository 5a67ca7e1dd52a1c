import { cleanup, fireEvent, render, screen, within } from '@testing-library/react';
import { createElement, StrictMode } from 'react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { UpdateDialog } from './UpdateDialog';
import type { UpdateController, UpdateInfo, UpdateStep } from './types';

const info: UpdateInfo = { version: '3.21.0', currentVersion: '3.20.0', notes: '<b>Faster</b> labels.', date: null };
const quiet: UpdateInfo = { ...info, notes: null };

function controller(etape: UpdateStep): UpdateController {
  return {
    etape,
    canal: 'stable',
    changerCanal: vi.fn(),
    verifier: vi.fn(() => Promise.resolve(null)),
    telecharger: vi.fn(() => Promise.resolve()),
    installer: vi.fn(() => Promise.resolve()),
  };
}

function show(etape: UpdateStep, props: { onClose?: () => void; onRedemarrer?: () => void } = {}) {
  const maj = controller(etape);
  const onClose = props.onClose ?? vi.fn();
  const onRedemarrer = props.onRedemarrer ?? vi.fn();
  render(createElement(StrictMode, null, createElement(UpdateDialog, { maj, onClose, onRedemarrer })));
  const dialog = screen.getByRole('dialog', { name: 'Software update' });
  const body = dialog.querySelector('.maj') as HTMLElement;
  const buttons = [...dialog.querySelectorAll('.wizard-actions button')] as HTMLButtonElement[];
  return { maj, onClose, onRedemarrer, dialog, body, buttons };
}

afterEach(cleanup);

const versionLine = 'Velmora 3 3.21.0 is available — you have 3.20.0.';
const channelLine = 'Update channelStable';
const unreachable = "Couldn't reach the update server. Check the internet connection and try again. (dns error)";

describe('the Software update dialog', () => {
  it.each<[string, UpdateStep, string[], string[]]>([
    ['checking', { sorte: 'verification' }, ['Checking for updates…', channelLine], ['Close']],
    ['up to date', { sorte: 'aJour' }, ['Velmora 3 is up to date.', channelLine], ['Close', 'Check again']],
    ['a failed check', { sorte: 'erreur', message: unreachable, info: null }, [unreachable, channelLine], ['Close', 'Check again']],
    ['found, with notes', { sorte: 'disponible', info }, [versionLine, '<b>Faster</b> labels.', channelLine], ['Later', 'Download update']],
    ['found, without notes', { sorte: 'disponible', info: quiet }, [versionLine, channelLine], ['Later', 'Download update']],
    [
      'downloading, size known',
      { sorte: 'telechargement', info: quiet, recu: 12_300_000, total: 80_000_000 },
      [versionLine, '12.3 MB of 80.0 MB', channelLine],
      ['Later'],
    ],
    [
      'downloaded',
      { sorte: 'pret', info: quiet },
      [versionLine, 'Downloaded. Velmora 3 restarts to finish installing — a dive in progress is saved first.', channelLine],
      ['Later', 'Restart to update'],
    ],
    ['installing', { sorte: 'installation', info: quiet }, [versionLine, 'Installing…', channelLine], ['Later']],
    [
      'a failed download',
      { sorte: 'erreur', message: 'The downloaded update failed its security check and was not installed. (x)', info: quiet },
      ['The downloaded update failed its security check and was not installed. (x)', versionLine, channelLine],
      ['Later', 'Download update'],
    ],
  ])('%s', (_, etape, pieces, labels) => {
    const { body, buttons } = show(etape);
    expect([...body.children].map((child) => child.textContent)).toEqual(pieces);
    expect(buttons.map((b) => b.textContent)).toEqual(labels);
    const primary = buttons.find((b) => b.classList.contains('wizard-button-primary'));
    if (primary) expect(document.activeElement).toBe(primary);
    if (etape.sorte === 'erreur') expect(within(body).getByRole('alert').className).toBe('wizard-error');
  });

  it('shows the notes as text, never as markup', () => {
    const { body } = show({ sorte: 'disponible', info });
    expect(body.querySelector('.maj-notes b')).toBeNull();
    expect(body.querySelector('.maj-version strong')!.textContent).toBe('3.21.0');
  });

  it.each([
    [12_300_000, 80_000_000, '0.15375'],
    [12_300_000, null, null],
  ])('the bar for %d of %s has the value %s', (recu, total, value) => {
    const { body } = show({ sorte: 'telechargement', info: quiet, recu, total });
    expect(body.querySelector('.maj-progres progress')!.getAttribute('value')).toBe(value);
    expect(body.querySelector('.maj-progres')!.textContent).toBe(total ? '12.3 MB of 80.0 MB' : '12.3 MB');
  });

  it.each<[string, UpdateStep]>([
    ['checking', { sorte: 'verification' }],
    ['downloading', { sorte: 'telechargement', info, recu: 0, total: null }],
    ['installing', { sorte: 'installation', info }],
  ])('cannot be closed while %s, and the channel cannot change', (_, etape) => {
    const { dialog, buttons, onClose } = show(etape);
    fireEvent.keyDown(window, { key: 'Escape' });
    fireEvent.click(dialog.querySelector('.modal-close')!);
    fireEvent.click(buttons[0]);
    expect(onClose).not.toHaveBeenCalled();
    expect(buttons[0].disabled).toBe(true);
    expect(within(dialog).getByRole('button', { name: /^Update channel: / })).toHaveProperty('disabled', true);
  });

  it('runs the action of each button', () => {
    const available = show({ sorte: 'disponible', info });
    fireEvent.click(screen.getByRole('button', { name: 'Download update' }));
    expect(available.maj.telecharger).toHaveBeenCalledTimes(1);
    fireEvent.keyDown(window, { key: 'Escape' });
    expect(available.onClose).toHaveBeenCalledTimes(1);
    cleanup();
    const ready = show({ sorte: 'pret', info });
    fireEvent.click(screen.getByRole('button', { name: 'Restart to update' }));
    expect(ready.onRedemarrer).toHaveBeenCalledTimes(1);
    expect(ready.maj.installer).not.toHaveBeenCalled();
    cleanup();
    const current = show({ sorte: 'aJour' });
    fireEvent.click(screen.getByRole('button', { name: 'Check again' }));
    expect(current.maj.verifier).toHaveBeenCalledTimes(1);
  });

  it('offers both channels and checks the one chosen', () => {
    const { maj, dialog } = show({ sorte: 'aJour' });
    fireEvent.click(within(dialog).getByRole('button', { name: 'Update channel: Stable' }));
    const options = screen.getAllByRole('option');
    expect(options.map((o) => o.textContent)).toEqual(['Stable', 'Beta — release candidates, for the Corvane team']);
    fireEvent.click(options[1]);
    expect(maj.changerCanal).toHaveBeenCalledWith('beta');
  });

  it('opening idle starts one check, even with the effects run twice', () => {
    const { maj } = show({ sorte: 'repos' });
    expect(maj.verifier).toHaveBeenCalledTimes(1);
    expect(maj.verifier).toHaveBeenCalledWith(false);
  });
});
