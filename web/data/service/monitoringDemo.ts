import type { ProjectRow } from '../repositories/rows';

// The monitoring demonstration's fixed name and description: a copy of the demo is an
// ordinary project, so it must not keep the description.
export const MONITORING_DEMO_NAME = 'Monitoring demo';

export const MONITORING_DEMO_DESCRIPTION =
  'Monitoring demo · synthetic seabed about 120 m deep, one support vessel and two ROVs. No live equipment.';

export function descriptionForCopy(description: string): string {
  return description === MONITORING_DEMO_DESCRIPTION ? '' : description;
}

export function isMonitoringDemo(project: Pick<ProjectRow, 'name' | 'description'> | null | undefined): boolean {
  return project != null && project.name === MONITORING_DEMO_NAME && project.description === MONITORING_DEMO_DESCRIPTION;
}
