import { useCallback, useEffect, useRef, useState } from 'react';
import { useHasRelnavAlert, type RelnavStore } from '../../fleet';
import { readRelnavTablePref, writeRelnavTablePref } from '../layout/layoutPrefs';
import { RELNAV_ALERT_CLOSE_MS, relnavTableShown, toggleRelnavTable, type RelnavTableState, type RelnavToggleOrigin } from '../layout/relnavTable';

export interface RelnavTableControl {
  state: RelnavTableState;
  shown: boolean;
  basculer(origin: RelnavToggleOrigin): void;
  /** For a switch: toggles only when it differs from what is shown. */
  regler(on: boolean): void;
}

/** The window's table state: the pinned flag outlives the window, an alert's opening does not. */
export function useRelnavTableState(store: RelnavStore | null): RelnavTableControl {
  const [state, setState] = useState<RelnavTableState>(() => ({ retenu: readRelnavTablePref(), depuisAlerte: false }));
  const hasAlert = useHasRelnavAlert(store);

  const stored = useRef(state.retenu);
  useEffect(() => {
    if (stored.current === state.retenu) return;
    stored.current = state.retenu;
    writeRelnavTablePref(state.retenu);
  }, [state.retenu]);

  // Each change of the alert state starts the count again; only its end arms it.
  useEffect(() => {
    if (!state.depuisAlerte || hasAlert) return undefined;
    const timer = setTimeout(() => setState((s) => (s.depuisAlerte && !s.retenu ? { retenu: false, depuisAlerte: false } : s)), RELNAV_ALERT_CLOSE_MS);
    return () => clearTimeout(timer);
  }, [state.depuisAlerte, hasAlert]);

  const basculer = useCallback((origin: RelnavToggleOrigin) => setState((s) => toggleRelnavTable(s, origin)), []);
  const regler = useCallback(
    (on: boolean) => setState((s) => (relnavTableShown(s) === on ? s : toggleRelnavTable(s, 'utilisateur'))),
    [],
  );
  return { state, shown: relnavTableShown(state), basculer, regler };
}
