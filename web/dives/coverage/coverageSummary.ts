import { applyInSlices, areaStatsOf, coverageStatsText } from './coverageStats';
import type { CoverageFootprint } from './coverageFootprint';
import { coverageFootprintPages } from './footprintStore';
import { PassGrid } from './PassGrid';

/**
 * The stored coverage of a vehicle summed up without holding the page: "1,234 m² seen · 2 passes".
 * Pages come in seq order and are applied as they arrive, so no page outlives its turn: holding a
 * whole dive's footprints makes every garbage collection on the way slower.
 */
export async function readCoverageSummary(projectId: string, vehicleId: string, signal?: AbortSignal): Promise<string> {
  const grid = new PassGrid();
  let previous: CoverageFootprint | null = null;
  for await (const page of coverageFootprintPages(projectId, vehicleId)) {
    signal?.throwIfAborted();
    previous = await applyInSlices(grid, page, previous, signal);
  }
  const { aireM2, passes } = areaStatsOf(grid);
  return coverageStatsText(aireM2, passes);
}
