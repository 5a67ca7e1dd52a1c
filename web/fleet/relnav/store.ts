import { relnavAlerts } from './alerts';
import { alertsDigest, positionsDigest } from './digest';
import { pairKey, type RelativePosition, type RelnavAlert } from './types';

export interface RelnavStoreOptions {
  lire: () => readonly RelativePosition[];
  periodeMs: number;
  /** Every tick, with the kept positions. */
  apresTick?: (pairs: readonly RelativePosition[]) => void;
}

export interface RelnavStore {
  positions(): readonly RelativePosition[];
  alertes(): readonly RelnavAlert[];
  subscribe(listener: () => void): () => void;
  detruire(): void;
}

const NONE: readonly never[] = Object.freeze([]);

/** Polls the figures and tells its listeners only when a shown figure or an alert changed. */
export function createRelnavStore({ lire, periodeMs, apresTick }: RelnavStoreOptions): RelnavStore {
  let positions: readonly RelativePosition[] = NONE;
  let alertes: readonly RelnavAlert[] = NONE;
  let positionsKey = '';
  let alertesKey = alertsDigest(alertes);
  const listeners = new Set<() => void>();
  let alive = true;

  const tick = () => {
    if (!alive) return;
    const read = lire();
    let changed = false;
    const current = relnavAlerts(read);
    const alerting = new Set(current.map((a) => pairKey(a.a, a.b)));
    // Which pairs alert is shown too (the lines' colour): a closest approach crossing 50 m
    // between two rounded figures must still reach the scene on this tick.
    const key = `${positionsDigest(read)}\u0003${[...alerting].join('\u0001')}`;
    if (key !== positionsKey) {
      positionsKey = key;
      positions = read;
      changed = true;
    }

    const byKey = new Map(read.map((p) => [pairKey(p.a, p.b), p]));
    const kept: RelnavAlert[] = [];
    // An alert whose pair lost its fix stays, naming who lost it, until the pair is valid again.
    for (const old of alertes) {
      const k = pairKey(old.a, old.b);
      const pair = byKey.get(k);
      if (alerting.has(k) || !pair || pair.validity.horizontal) continue;
      const lost = [...(pair.aPositionValid ? [] : [pair.a]), ...(pair.bPositionValid ? [] : [pair.b])];
      kept.push({ ...old, sansFix: lost.length > 0 ? lost : [pair.a, pair.b] });
    }
    const next = [...kept, ...current];
    const nextKey = alertsDigest(next);
    if (nextKey !== alertesKey) {
      alertesKey = nextKey;
      alertes = next;
      changed = true;
    }

    apresTick?.(positions);
    if (changed) for (const listener of [...listeners]) if (alive) listener();
  };

  const timer = setInterval(tick, periodeMs);
  tick();

  return {
    positions: () => positions,
    alertes: () => alertes,
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    detruire() {
      alive = false;
      clearInterval(timer);
      listeners.clear();
    },
  };
}
