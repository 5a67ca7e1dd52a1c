// The monitoring demonstration's fixed description: a copy of the demo is an
// ordinary project, so it must not keep it.
export const MONITORING_DEMO_DESCRIPTION =
  'Monitoring demo · synthetic seabed about 120 m deep, one support vessel and two ROVs. No live equipment.';

export function descriptionForCopy(description: string): string {
  return description === MONITORING_DEMO_DESCRIPTION ? '' : description;
}
