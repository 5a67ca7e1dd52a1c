import { createElement, useCallback, useEffect, useRef, useState, type ReactNode } from 'react';
import { getCurrentWindow, isInsideHost, type AppWindow } from '../bridge';
import { recordingBadgeText } from '../titleBar/recordingBadge';
import { LeaveDialog } from './LeaveDialog';
import { emptyLeaveGuardState, leaveGuardReason, type LeaveGuard, type LeaveReason } from './leaveGuardReason';

export const LEAVE_POLL_MS = 1000;
/** The longest a close waits for the writes still pending. */
export const FLUSH_CAP_MS = 2000;

type CloseTarget = Pick<AppWindow, 'close' | 'onCloseRequested'>;

export interface LeaveGuardOptions {
  projectOpen: boolean;
  /** The window whose close is guarded; null outside the host. */
  window?: CloseTarget | null;
}

export interface GuardedLeave {
  /** For the viewer's `onGardeSortie`. */
  setGuard: (guard: LeaveGuard | null) => void;
  /** Runs the action at once, or once the user agreed in the leave dialog. */
  partir: (action: () => void | Promise<void>) => void;
  /** Stores the pending writes (at most 2 s), then runs the action: for a close or a restart. */
  apresEnregistrement: (action: () => void | Promise<void>) => Promise<void>;
  badge: { texte: string | null; depuisMs: number | null };
  dialogue: ReactNode;
}

interface PendingLeave {
  raison: LeaveReason;
  action: () => void | Promise<void>;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function flushPendingWrites(guard: LeaveGuard | null, capMs = FLUSH_CAP_MS): Promise<void> {
  const pending = guard?.savePending?.();
  if (!pending) return Promise.resolve();
  let timer: ReturnType<typeof setTimeout> | undefined;
  const cap = new Promise<void>((resolve) => {
    timer = setTimeout(resolve, capMs);
  });
  return Promise.race([pending.catch(() => undefined), cap]).finally(() => clearTimeout(timer));
}

const defaultWindow = (): CloseTarget | null => (isInsideHost() ? getCurrentWindow() : null);

/**
 * The leave guard as the root component keeps it: the viewer's guard, the dialog, the
 * title bar's recording badge, and the window close, intercepted while a guard exists
 * and decided afresh at each request.
 */
export function useLeaveGuard({ projectOpen, window: given }: LeaveGuardOptions): GuardedLeave {
  const [target] = useState<CloseTarget | null>(() => (given === undefined ? defaultWindow() : given));
  const guardRef = useRef<LeaveGuard | null>(null);
  const [hasGuard, setHasGuard] = useState(false);
  const [pending, setPending] = useState<PendingLeave | null>(null);
  const [busy, setBusy] = useState(false);
  const [error, setError] = useState<string | null>(null);
  const [badge, setBadge] = useState<{ texte: string | null; depuisMs: number | null }>({ texte: null, depuisMs: null });
  const removeCloseHandler = useRef<() => void>(() => undefined);

  const setGuard = useCallback((guard: LeaveGuard | null) => {
    guardRef.current = guard;
    setHasGuard(guard !== null);
  }, []);

  const reasonNow = useCallback((): LeaveReason | null => {
    const guard = guardRef.current;
    return guard ? leaveGuardReason(guard.etat()) : null;
  }, []);

  const partir = useCallback(
    (action: () => void | Promise<void>) => {
      const raison = reasonNow();
      if (raison === null) {
        void action();
        return;
      }
      setError(null);
      setPending({ raison, action });
    },
    [reasonNow],
  );

  const apresEnregistrement = useCallback(async (action: () => void | Promise<void>) => {
    await flushPendingWrites(guardRef.current);
    await action();
  }, []);

  const closeWindow = useCallback(async () => {
    if (!target) return;
    await flushPendingWrites(guardRef.current);
    // First, so this close is not handed back to the page.
    removeCloseHandler.current();
    await target.close();
  }, [target]);

  // While a guard is registered, every close request comes here and is decided now.
  useEffect(() => {
    if (!target || !hasGuard) return undefined;
    let removed = false;
    let unlisten: (() => void) | null = null;
    const remove = () => {
      removed = true;
      unlisten?.();
      unlisten = null;
    };
    removeCloseHandler.current = remove;
    target
      .onCloseRequested((event) => {
        event.preventDefault();
        const raison = reasonNow();
        if (raison === null) {
          void closeWindow().catch((e: unknown) => console.error("Couldn't close the window", e));
          return;
        }
        setError(null);
        setPending({ raison, action: closeWindow });
      })
      .then(
        (fn) => {
          // Asked away before the host confirmed it: undone at once.
          if (removed) fn();
          else unlisten = fn;
        },
        (e: unknown) => console.error("Couldn't guard the window's close", e),
      );
    return remove;
  }, [target, hasGuard, reasonNow, closeWindow]);

  // The recording badge, at once and then every second while a project is open.
  useEffect(() => {
    if (!projectOpen) {
      setBadge({ texte: null, depuisMs: null });
      return undefined;
    }
    const poll = () => {
      const state = guardRef.current?.etat() ?? emptyLeaveGuardState;
      const texte = recordingBadgeText(state.enregistrements);
      setBadge((old) => {
        const depuisMs = texte === null ? null : (state.depuisMs ?? null);
        return old.texte === texte && old.depuisMs === depuisMs ? old : { texte, depuisMs };
      });
    };
    poll();
    const timer = setInterval(poll, LEAVE_POLL_MS);
    return () => clearInterval(timer);
  }, [projectOpen]);

  const leave = useCallback(
    async (save: boolean) => {
      if (!pending) return;
      setBusy(true);
      const guard = guardRef.current;
      if (save && pending.raison.sorte === 'enregistrement' && guard) {
        try {
          await guard.arreterEtEnregistrer();
        } catch (e) {
          setError(messageOf(e));
          setBusy(false);
          return;
        }
      }
      setBusy(false);
      setPending(null);
      await pending.action();
    },
    [pending],
  );

  const dialogue: ReactNode =
    pending &&
    createElement(LeaveDialog, {
      raison: pending.raison,
      occupe: busy,
      erreur: error,
      onRester: () => {
        if (!busy) setPending(null);
      },
      onPartir: () => void leave(true),
      onPartirSansEnregistrer: () => void leave(false),
    });

  return { setGuard, partir, apresEnregistrement, badge, dialogue };
}
