import { forwardRef, type ReactNode } from 'react';
import { shortenCount, type CoverageTotals } from './coverage';
import { formatAreaKm2 } from './projectArea';

const DASH = '—';
const grouped = new Intl.NumberFormat('en-US');

function Item({ value, label, title }: { value: string; label: string; title?: string }) {
  return (
    <span className="home-bandeau-item" title={title}>
      <strong className="home-bandeau-valeur">{value}</strong> {label}
    </span>
  );
}

/** Totals over every project; null while they are unknown or when the query failed. */
export const CoverageBanner = forwardRef<HTMLElement, { totals: CoverageTotals | null }>(function CoverageBanner({ totals }, ref) {
  const items: ReactNode[] = [];
  const km2 = (area: number) => `${formatAreaKm2(area)} km²`;
  if (totals === null || totals.surveyedProjects > 0 || totals.gebcoProjects === 0) {
    items.push(<Item key="releve" value={totals ? km2(totals.surveyedKm2) : DASH} label="surveyed" />);
  }
  if (totals !== null && totals.gebcoProjects > 0) {
    items.push(
      <Item key="gebco" value={km2(totals.gebcoKm2)} label="from GEBCO" title="GEBCO world bathymetry: a global grid, not a survey." />,
    );
  }
  if (totals === null) items.push(<Item key="terrains" value={DASH} label="terrains" />);
  else {
    items.push(<Item key="terrains" value={grouped.format(totals.terrains)} label={totals.terrains === 1 ? 'terrain' : 'terrains'} />);
    if (totals.soundings > 0) {
      items.push(<Item key="sondes" value={shortenCount(totals.soundings)} label={totals.soundings === 1 ? 'sounding' : 'soundings'} />);
    }
    if (totals.emptyProjects > 0) {
      const n = totals.emptyProjects;
      items.push(
        <span key="vides" className="home-bandeau-note" title="No data imported yet, so no area to add.">
          {`${n} empty ${n === 1 ? 'project' : 'projects'} not counted`}
        </span>,
      );
    }
  }
  return (
    <section ref={ref} className="home-bandeau" aria-label="Coverage across all projects">
      <span className="home-bandeau-titre">Coverage across all projects</span>
      <span className="home-bandeau-items">
        {items.flatMap((item, i) => (i === 0 ? [item] : [<span key={`sep${i}`} className="home-bandeau-sep">{' · '}</span>, item]))}
      </span>
    </section>
  );
});
