import { coverageAreaStatsInSlices, coverageStatsText } from './coverageStats';
import { listCoverageFootprints } from './footprintStore';
import { coverageCellSizeM } from './PassGrid';

/** The stored coverage of a vehicle summed up without holding the page: "1,234 m² seen · 2 passes". */
export async function readCoverageSummary(projectId: string, vehicleId: string, signal?: AbortSignal): Promise<string> {
  const footprints = await listCoverageFootprints(projectId, vehicleId);
  const { aireM2, passes } = await coverageAreaStatsInSlices(footprints, coverageCellSizeM, signal);
  return coverageStatsText(aireM2, passes);
}
