import { useLayoutEffect, useMemo, useRef, useState, type RefObject } from 'react';
import type { Vehicle } from '../vehicles/vehicleTypes';
import { relnavAlerts } from './alerts';
import { useRelnavAlerts, useRelnavPositions } from './hooks';
import {
  formatBearing,
  formatDistance,
  formatRangeRate,
  formatRelativeBearing,
  tableCpaText,
  tableVerticalText,
  trendText,
} from './relnavText';
import type { RelnavStore } from './store';
import { pairKey, type RelativePosition } from './types';
import { useNarrowRelnav } from './useNarrowRelnav';
import './relnav.css';

export type RelnavVehicle = Pick<Vehicle, 'id' | 'name'>;

export interface RelnavTableProps {
  relnav?: RelnavStore | null;
  /** Read instead of a store. */
  positions?: readonly RelativePosition[];
  vehicles: readonly RelnavVehicle[];
  visible: boolean;
  onFermer: () => void;
}

const NO_PAIRS: readonly RelativePosition[] = [];
const MIN_PAIR_PX = 40;

export function nameOf(vehicles: readonly RelnavVehicle[], id: string): string {
  return vehicles.find((v) => v.id === id)?.name || id;
}

/** One row per pair of vehicles, kept from the first time the pair had a horizontal fix. */
export function RelnavTable({ relnav, positions, vehicles, visible, onFermer }: RelnavTableProps) {
  const fromStore = useRelnavPositions(relnav);
  const storeAlerts = useRelnavAlerts(relnav);
  const pairs = relnav ? fromStore : (positions ?? NO_PAIRS);
  const alerting = useMemo(
    () => new Set((relnav ? storeAlerts : relnavAlerts(pairs)).map((a) => pairKey(a.a, a.b))),
    [relnav, storeAlerts, pairs],
  );

  // Rows stay in the order pairs first became valid, so a lost fix never moves or drops a row.
  const listed = useRef(new Map<string, { a: string; b: string }>());
  for (const p of pairs) {
    const key = pairKey(p.a, p.b);
    if (p.validity.horizontal && !listed.current.has(key)) listed.current.set(key, { a: p.a, b: p.b });
  }
  const current = new Map(pairs.map((p) => [pairKey(p.a, p.b), p]));
  const rows = [...listed.current].map(([key, ids]) => ({ key, ids, pair: current.get(key) }));
  const shown = visible && rows.length > 0;

  const box = useRef<HTMLDivElement>(null);
  const narrow = useNarrowRelnav(box, shown);
  useNarrowedPairColumn(box, shown);

  if (!shown) return null;
  return (
    <div ref={box} className="relnav-plaque" role="region" aria-label="Relative navigation">
      <table className="relnav-table">
        <thead>
          <tr>
            <th scope="col">Pair</th>
            <th scope="col">Range</th>
            <th scope="col">Bearing</th>
            <th scope="col">Vertical</th>
            {!narrow && <th scope="col">Rel. bearing</th>}
            {!narrow && <th scope="col">Rate</th>}
            <th scope="col">Closest approach</th>
            <th scope="col">Trend</th>
            <td className="relnav-fermeture">
              <button type="button" className="relnav-fermer" title="Hide the relative navigation table (T)" aria-label="Hide the relative navigation table" onClick={onFermer}>
                ×
              </button>
            </td>
          </tr>
        </thead>
        <tbody>
          {rows.map(({ key, ids, pair }) => (
            <PairRow key={key} ids={ids} pair={pair?.validity.horizontal ? pair : null} vehicles={vehicles} alerte={alerting.has(key)} narrow={narrow} />
          ))}
        </tbody>
      </table>
    </div>
  );
}

interface PairRowProps {
  ids: { a: string; b: string };
  /** Null while the pair has no horizontal fix: every figure reads "--". */
  pair: RelativePosition | null;
  vehicles: readonly RelnavVehicle[];
  alerte: boolean;
  narrow: boolean;
}

function PairRow({ ids, pair, vehicles, alerte, narrow }: PairRowProps) {
  const nameA = nameOf(vehicles, ids.a);
  const nameB = nameOf(vehicles, ids.b);
  const v = pair?.validity;
  const slant = !!v?.slant && pair!.slantRangeM !== null;
  const range = slant ? pair!.slantRangeM : (pair?.horizontalRangeM ?? null);
  const cpa3d = pair?.threeDCpa ?? null;
  const cpa = cpa3d ?? pair?.horizontalCpa ?? null;
  return (
    <tr data-alerte={alerte ? 'oui' : undefined}>
      <td className="relnav-paire">
        <span className="relnav-paire-nom">{`${nameA} → ${nameB}`}</span>
      </td>
      <td title={range === null ? undefined : slant ? 'Slant range' : 'Horizontal range (no depth on one side)'}>
        {formatDistance(range)}
        {!slant && range !== null && <span className="relnav-qualif"> horiz.</span>}
      </td>
      <td title="True bearing (a to b)">{formatBearing(v?.bearing ? pair!.trueBearingDeg : null)}</td>
      <td title="Vertical separation">{tableVerticalText(v?.vertical ? pair!.verticalSeparationM : null)}</td>
      {!narrow && <td title={`Relative bearing from ${nameA}`}>{formatRelativeBearing(v?.relativeBearingFromA ? pair!.relativeBearingFromADeg : null)}</td>}
      {!narrow && <td title="Range rate">{formatRangeRate(v?.rangeRate ? pair!.rangeRateMPerS : null)}</td>}
      <td className="relnav-cpa" title={cpa === null ? undefined : cpa3d ? '3D closest point of approach' : 'Horizontal closest point of approach (no depth on one side)'}>
        {tableCpaText(cpa)}
      </td>
      <td className="relnav-tendance" data-tendance={pair?.trend ?? 'unknown'}>
        {trendText(pair?.trend ?? 'unknown')}
      </td>
    </tr>
  );
}

/**
 * Long closest-approach texts push the table past its room: the pair names give way first,
 * down to a floor, measured again whenever the table's room changes.
 */
function useNarrowedPairColumn(box: RefObject<HTMLDivElement | null>, shown: boolean) {
  const measure = useRef<() => void>(() => undefined);
  measure.current = () => {
    const el = box.current;
    if (!el) return;
    const table = el.querySelector<HTMLElement>('table');
    const names = [...el.querySelectorAll<HTMLElement>('.relnav-paire-nom')];
    if (!table) return;
    el.style.removeProperty('--relnav-paire-l');
    const style = getComputedStyle(el);
    const room = el.clientWidth - parseFloat(style.paddingLeft || '0') - parseFloat(style.paddingRight || '0');
    const overflow = table.offsetWidth - room;
    if (overflow <= 0 || names.length === 0) return;
    const pairWidth = Math.max(...names.map((n) => n.offsetWidth));
    el.style.setProperty('--relnav-paire-l', `${Math.max(MIN_PAIR_PX, pairWidth - overflow - 1)}px`);
  };
  useLayoutEffect(() => measure.current());
  // Measured on the next frame: narrowing inside the observer's callback would resize what it watches.
  const [observer] = useState(() => {
    if (typeof ResizeObserver === 'undefined') return null;
    let frame = 0;
    return new ResizeObserver(() => {
      cancelAnimationFrame(frame);
      frame = requestAnimationFrame(() => measure.current());
    });
  });
  useLayoutEffect(() => {
    const el = box.current;
    if (!shown || !el || !observer) return undefined;
    // Any box up to the view may be what gives the table its room.
    const watched: HTMLElement[] = [];
    for (let node: HTMLElement | null = el; node; node = node.parentElement) {
      watched.push(node);
      if (node.hasAttribute('data-relnav') || node === document.body) break;
    }
    for (const node of watched) observer.observe(node);
    return () => {
      for (const node of watched) observer.unobserve(node);
    };
  }, [shown, observer, box]);
  useLayoutEffect(() => () => observer?.disconnect(), [observer]);
}
