import { useEffect, useState } from 'react';
import { getDatabase, type ProjectRow } from '../data';
import { COVERAGE_QUERY, coverageTotals, type CoverageRow, type CoverageTotals } from './coverage';

const readCoverage = async () => (await getDatabase()).select<CoverageRow>(COVERAGE_QUERY);

/** Totals rerun whenever the list changes; null until known, and after a failure. */
export function useCoverage(projects: readonly ProjectRow[], enabled: boolean, read = readCoverage): CoverageTotals | null {
  const [totals, setTotals] = useState<CoverageTotals | null>(null);
  useEffect(() => {
    if (!enabled) return undefined;
    let live = true;
    read().then(
      (rows) => live && setTotals(coverageTotals(projects, rows)),
      () => live && setTotals(null),
    );
    return () => {
      live = false;
    };
  }, [projects, enabled, read]);
  return totals;
}
