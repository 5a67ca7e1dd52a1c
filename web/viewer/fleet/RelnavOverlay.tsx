import { useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { RelnavAlertBanner, relnavChipShown, RelnavTable, useRelnavAlerts, type RelnavStore, type Vehicle } from '../../fleet';
import { relnavLineCounts } from './relnavLineCounts';
import type { RelnavTableControl } from './useRelnavTableState';
import './relnavOverlay.css';

export interface RelnavOverlayProps {
  store: RelnavStore | null;
  vehicles: readonly Pick<Vehicle, 'id' | 'name'>[];
  table: Pick<RelnavTableControl, 'shown' | 'basculer'>;
  /** Carries the line counts that the left panel and the tool hint read. */
  viewport: RefObject<HTMLElement | null>;
}

const COUNTS = ['--relnav-puce-lignes', '--relnav-plaque-lignes', '--relnav-lignes'];

/** The table above the alert chip, at the bottom left of the view above the readout row. */
export function RelnavOverlay({ store, vehicles, table, viewport }: RelnavOverlayProps) {
  const alerts = useRelnavAlerts(store);
  const chip = relnavChipShown(alerts, table.shown);
  const plaque = useRef<HTMLDivElement>(null);

  const apply = useRef<() => void>(() => undefined);
  apply.current = () => {
    const view = viewport.current;
    if (!view) return;
    const height = plaque.current?.firstElementChild ? plaque.current.getBoundingClientRect().height : null;
    const counts = relnavLineCounts(chip, height);
    // The left panel stands beside the view, not in it: it reads them from the view's parent.
    for (const el of [view, view.parentElement]) {
      el?.style.setProperty('--relnav-puce-lignes', String(counts.puce));
      el?.style.setProperty('--relnav-plaque-lignes', String(counts.plaque));
      el?.style.setProperty('--relnav-lignes', String(counts.lignes));
    }
  };
  useLayoutEffect(() => apply.current());
  useLayoutEffect(() => {
    const view = viewport.current;
    return () => {
      for (const el of [view, view?.parentElement]) for (const name of COUNTS) el?.style.removeProperty(name);
    };
  }, [viewport]);
  const [observer] = useState(() => (typeof ResizeObserver === 'undefined' ? null : new ResizeObserver(() => apply.current())));
  useLayoutEffect(() => {
    const el = plaque.current;
    if (!el || !observer) return undefined;
    observer.observe(el);
    return () => observer.disconnect();
  }, [observer]);

  return (
    <div className="relnav-pile">
      <div ref={plaque} className="relnav-pile-plaque">
        <RelnavTable relnav={store} vehicles={vehicles} visible={table.shown} onFermer={() => table.basculer('utilisateur')} />
      </div>
      {chip && (
        <div className="relnav-pile-puce">
          <RelnavAlertBanner relnav={store} vehicles={vehicles} tableau={table.shown} onBasculerTableau={() => table.basculer('alerte')} />
        </div>
      )}
    </div>
  );
}
