import { useEffect, useRef, useState, useSyncExternalStore } from 'react';
import type { EnuProjector } from '../../geo';
import { RelativeNavigationEngine, RELNAV_PERIOD_MS } from './engine';
import { createRelnavStore, type RelnavStore } from './store';
import type { RelativePosition, RelnavAlert, RelnavSource } from './types';

const NO_PAIRS: readonly RelativePosition[] = Object.freeze([]);
const NO_ALERTS: readonly RelnavAlert[] = Object.freeze([]);
const noSubscription = () => () => undefined;

export function useRelnavPositions(store: RelnavStore | null | undefined): readonly RelativePosition[] {
  return useSyncExternalStore(store ? store.subscribe : noSubscription, () => (store ? store.positions() : NO_PAIRS));
}

export function useRelnavAlerts(store: RelnavStore | null | undefined): readonly RelnavAlert[] {
  return useSyncExternalStore(store ? store.subscribe : noSubscription, () => (store ? store.alertes() : NO_ALERTS));
}

export function useHasRelnavAlert(store: RelnavStore | null | undefined): boolean {
  return useSyncExternalStore(store ? store.subscribe : noSubscription, () => (store ? store.alertes().length > 0 : false));
}

/** The engine and its store for as long as the component is mounted; the latest arguments are read each tick. */
export function useRelativeNavigation(
  source: RelnavSource,
  getWorldProjector: () => EnuProjector | null,
  apresTick: (pairs: readonly RelativePosition[]) => void,
): RelnavStore | null {
  const latest = useRef({ source, getWorldProjector, apresTick });
  latest.current = { source, getWorldProjector, apresTick };
  const [store, setStore] = useState<RelnavStore | null>(null);
  useEffect(() => {
    const reading: RelnavSource = {
      getVehicleIds: () => latest.current.source.getVehicleIds(),
      getVehicleType: (id) => latest.current.source.getVehicleType(id),
      getRenderState: (id) => latest.current.source.getRenderState(id),
      getLatestRawState: (id) => latest.current.source.getLatestRawState(id),
      isPositionValid: (id) => latest.current.source.isPositionValid(id),
    };
    const engine = new RelativeNavigationEngine(reading, () => latest.current.getWorldProjector());
    engine.start(RELNAV_PERIOD_MS);
    const made = createRelnavStore({
      lire: () => engine.getRelativePositions(),
      periodeMs: RELNAV_PERIOD_MS,
      apresTick: (pairs) => latest.current.apresTick(pairs),
    });
    setStore(made);
    return () => {
      made.detruire();
      engine.dispose();
      setStore(null);
    };
  }, []);
  return store;
}
