import { useCallback, useMemo, useRef, useState } from 'react';
import { Channel, isInsideHost } from '../shell/bridge';
import { checkForUpdate, downloadUpdate, getAppVersion, installUpdateAndRestart } from './updateCommands';
import { updateErrorText } from './updateTexts';
import { localStore as storage, readUpdateChannel, storeUpdateChannel } from './updateStorage';
import type { DownloadEvent, UpdateChannel, UpdateController, UpdateInfo, UpdateStep } from './types';

// The bridge's words when the host went away under a call: during an install, the restart.
const HOST_CLOSED = 'The connection to the host was closed.';

/** The update flow for the window's life: its state survives the dialog closing. */
export function useUpdateController(): UpdateController {
  const [etape, setEtape] = useState<UpdateStep>({ sorte: 'repos' });
  const [canal, setCanal] = useState<UpdateChannel>(() => readUpdateChannel(storage(), null));
  const canalRef = useRef(canal);
  // One settling of the channel, awaited by every check that starts before it is done.
  const settling = useRef<Promise<void> | null>(null);
  const found = useRef<UpdateInfo | null>(null);

  const verifier = useCallback(async (silent = false): Promise<UpdateInfo | null> => {
    if (!isInsideHost()) return null;
    settling.current ??= getAppVersion().then((version) => {
      const chosen = readUpdateChannel(storage(), version);
      storeUpdateChannel(storage(), chosen);
      canalRef.current = chosen;
      setCanal(chosen);
    });
    await settling.current;
    setEtape({ sorte: 'verification' });
    try {
      const info = await checkForUpdate(canalRef.current);
      found.current = info;
      setEtape(info ? { sorte: 'disponible', info } : { sorte: 'aJour' });
      return info;
    } catch (error) {
      found.current = null;
      setEtape(silent ? { sorte: 'repos' } : { sorte: 'erreur', message: updateErrorText(error), info: null });
      return null;
    }
  }, []);

  const changerCanal = useCallback(
    (next: UpdateChannel) => {
      storeUpdateChannel(storage(), next);
      canalRef.current = next;
      setCanal(next);
      // A choice made by the crew is the settled channel.
      settling.current ??= Promise.resolve();
      void verifier(false);
    },
    [verifier],
  );

  const telecharger = useCallback(async () => {
    const info = found.current;
    if (!info) return;
    setEtape({ sorte: 'telechargement', info, recu: 0, total: null });
    const channel = new Channel<DownloadEvent>();
    channel.onmessage = (message) => {
      if (message.event !== 'progress') return;
      const { downloaded, total } = message.data;
      setEtape({ sorte: 'telechargement', info, recu: downloaded, total: total ?? null });
    };
    try {
      await downloadUpdate(channel);
      setEtape({ sorte: 'pret', info });
    } catch (error) {
      setEtape({ sorte: 'erreur', message: updateErrorText(error), info });
    } finally {
      channel.close();
    }
  }, []);

  const installer = useCallback(async () => {
    const info = found.current;
    if (!info) return;
    setEtape({ sorte: 'installation', info });
    try {
      await installUpdateAndRestart();
    } catch (error) {
      // The host ended under the call: the program is restarting, not failing.
      if (error === HOST_CLOSED || (error instanceof Error && error.message === HOST_CLOSED)) return;
      setEtape({ sorte: 'erreur', message: updateErrorText(error), info });
    }
  }, []);

  return useMemo(
    () => ({ etape, canal, changerCanal, verifier, telecharger, installer }),
    [etape, canal, changerCanal, verifier, telecharger, installer],
  );
}
