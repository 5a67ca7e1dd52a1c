import { formatGridSpacing } from '../gridSpacing';

export interface ViewStats {
  fps: number;
  triangleCount: number;
  chunkCount: number;
  gridSpacingMeters: number;
}

/** 1.2M, 12.3K, 999. */
export function formatCount(n: number): string {
  if (n >= 1_000_000) return `${(n / 1e6).toFixed(1)}M`;
  if (n >= 1_000) return `${(n / 1e3).toFixed(1)}K`;
  return String(n);
}

export function gridText(stats: ViewStats): string | null {
  return stats.gridSpacingMeters !== 0 ? formatGridSpacing(stats.gridSpacingMeters) : null;
}

export function viewBarLabel(grid: string | null, slow: boolean, fps: number): string {
  let label = 'View status';
  if (grid) label += `, grid squares ${grid}`;
  if (slow) label += `, rendering slowly at ${fps} fps`;
  return label;
}

export function viewBarTitle(slow: boolean): string {
  const details = 'View details: frame rate, triangles, chunks';
  return slow ? `Rendering slowly. ${details}` : details;
}
