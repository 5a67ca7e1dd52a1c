import { isMonitoringDemo, type ProjectRow } from '../data';
import { PRODUCT_TOUR_PROJECT } from '../help';
import { projectAreaKm2 } from './projectArea';

export const COVERAGE_QUERY =
  'SELECT project_id, format, COUNT(*) AS nombre, SUM(point_count) AS points FROM datasets GROUP BY project_id, format';

export interface CoverageRow {
  project_id: string;
  format: string | null;
  nombre: number;
  points: number | null;
}

export interface CoverageTotals {
  surveyedKm2: number;
  surveyedProjects: number;
  gebcoKm2: number;
  gebcoProjects: number;
  terrains: number;
  soundings: number;
  emptyProjects: number;
}

const isTourProject = (p: ProjectRow) => p.name === PRODUCT_TOUR_PROJECT.name && p.description === PRODUCT_TOUR_PROJECT.description;

export function coverageTotals(projects: readonly ProjectRow[], rows: readonly CoverageRow[]): CoverageTotals {
  const byProject = new Map<string, CoverageRow[]>();
  for (const row of rows) {
    const list = byProject.get(row.project_id);
    if (list) list.push(row);
    else byProject.set(row.project_id, [row]);
  }
  const totals: CoverageTotals = { surveyedKm2: 0, surveyedProjects: 0, gebcoKm2: 0, gebcoProjects: 0, terrains: 0, soundings: 0, emptyProjects: 0 };
  for (const project of projects) {
    if (isMonitoringDemo(project) || isTourProject(project)) continue;
    const own = byProject.get(project.id) ?? [];
    const area = projectAreaKm2(project);
    if (own.length === 0 || area === null) {
      totals.emptyProjects += 1;
      continue;
    }
    let surveyed = false;
    for (const row of own) {
      const format = row.format ?? 'xyz';
      totals.terrains += row.nombre;
      if (format === 'xyz') totals.soundings += row.points ?? 0;
      if (format !== 'gebco') surveyed = true;
    }
    if (surveyed) {
      totals.surveyedKm2 += area;
      totals.surveyedProjects += 1;
    } else {
      totals.gebcoKm2 += area;
      totals.gebcoProjects += 1;
    }
  }
  return totals;
}

const grouped = new Intl.NumberFormat('en-US', { maximumFractionDigits: 0 });

/** 9,999 · 123K · 1.2M · 3.4B: a count that fits the banner. */
export function shortenCount(count: number): string {
  if (count < 10_000) return grouped.format(Math.round(count));
  const thousands = Math.round(count / 1_000);
  if (thousands < 1_000) return `${thousands}K`;
  const tenthsOfMillions = Math.round(count / 100_000);
  if (tenthsOfMillions < 10_000) return `${(tenthsOfMillions / 10).toFixed(1)}M`;
  return `${(Math.round(count / 100_000_000) / 10).toFixed(1)}B`;
}
