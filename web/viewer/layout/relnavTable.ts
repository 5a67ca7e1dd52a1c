// The relative-navigation table: pinned by the user, or opened by an alert until it has gone.

export const RELNAV_ALERT_CLOSE_MS = 20_000;

export interface RelnavTableState {
  retenu: boolean;
  depuisAlerte: boolean;
}

export type RelnavToggleOrigin = 'utilisateur' | 'alerte';

export function relnavTableShown(state: RelnavTableState): boolean {
  return state.retenu || state.depuisAlerte;
}

export function toggleRelnavTable(state: RelnavTableState, origin: RelnavToggleOrigin): RelnavTableState {
  if (relnavTableShown(state)) return { retenu: false, depuisAlerte: false };
  return origin === 'alerte' ? { retenu: false, depuisAlerte: true } : { retenu: true, depuisAlerte: false };
}
