import { Icon } from '../../shell';
import { useRelnavAlerts } from './hooks';
import { cpaText } from './relnavText';
import { nameOf, type RelnavVehicle } from './RelnavTable';
import type { RelnavStore } from './store';
import type { RelnavAlert } from './types';
import './relnav.css';

export interface RelnavAlertBannerProps {
  relnav?: RelnavStore | null;
  /** Read instead of a store, most urgent first. */
  alertes?: readonly RelnavAlert[];
  vehicles: readonly RelnavVehicle[];
  /** Whether the table is open. */
  tableau: boolean;
  onBasculerTableau: () => void;
}

const NO_ALERTS: readonly RelnavAlert[] = [];

/** The chip over the view naming the most urgent pair; it opens and closes the table. */
export function RelnavAlertBanner({ relnav, alertes, vehicles, tableau, onBasculerTableau }: RelnavAlertBannerProps) {
  const fromStore = useRelnavAlerts(relnav);
  const list = relnav ? fromStore : (alertes ?? NO_ALERTS);
  if (!relnavChipShown(list, tableau)) return null;
  const first = list[0];
  const lost = first.sansFix ?? [];
  const title = tableau ? 'Hide the relative navigation table' : 'Show the relative navigation table';
  return (
    <button type="button" className="relnav-puce" data-sans-fix={lost.length > 0 ? 'oui' : undefined} title={title} onClick={onBasculerTableau}>
      <Icon nom="alerte" taille={14} />
      <span className="relnav-puce-texte">{`${pairText(first, vehicles)} · ${lostPrefix(lost, vehicles)}${cpaText(first)}`}</span>
      {list.length > 1 && <span className="relnav-puce-plus">{`+${list.length - 1}`}</span>}
    </button>
  );
}

/** The open table shows the pair already, but not that a fix was lost. */
export function relnavChipShown(alerts: readonly RelnavAlert[], tableau: boolean): boolean {
  const first = alerts[0];
  return first !== undefined && (!tableau || (first.sansFix ?? []).length > 0);
}

function pairText(alert: RelnavAlert, vehicles: readonly RelnavVehicle[]): string {
  const rank = (id: string) => {
    const at = vehicles.findIndex((v) => v.id === id);
    return at < 0 ? Number.MAX_SAFE_INTEGER : at;
  };
  const [x, y] = rank(alert.b) < rank(alert.a) ? [alert.b, alert.a] : [alert.a, alert.b];
  return `${nameOf(vehicles, x)} ↔ ${nameOf(vehicles, y)}`;
}

function lostPrefix(lost: readonly string[], vehicles: readonly RelnavVehicle[]): string {
  if (lost.length === 0) return '';
  if (lost.length > 1) return 'Both ';
  return `${nameOf(vehicles, lost[0])} `;
}
