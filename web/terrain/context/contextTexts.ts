import type { GebcoGrid } from '../gebco/gebcoGrid';
import type { ContextState } from './contextController';

export type StatusTone = 'faible' | 'actif' | 'danger' | 'succes';
export type StatusAction = 'Load' | 'Retry' | 'Apply' | null;

export interface StatusLine {
  tone: StatusTone;
  text: string;
  action: StatusAction;
  busy: boolean;
}

export function statusLine(state: Pick<ContextState, 'status' | 'error' | 'hasCache' | 'marginKm' | 'loadedMarginKm'>): StatusLine {
  switch (state.status) {
    case 'idle':
      return { tone: 'faible', text: 'Not loaded', action: 'Load', busy: false };
    case 'downloading':
      return { tone: 'actif', text: 'Downloading from GEBCO…', action: null, busy: true };
    case 'processing':
      return { tone: 'actif', text: 'Building the surface…', action: null, busy: true };
    case 'error':
      return { tone: 'danger', text: `Could not load — ${state.error || 'unknown error'}`, action: 'Retry', busy: false };
    case 'ready':
      return {
        tone: 'succes',
        text: state.hasCache ? 'Loaded · cached' : 'Loaded',
        action: state.marginKm !== state.loadedMarginKm ? 'Apply' : null,
        busy: false,
      };
  }
}

export const EDGE_BLEND_HELP =
  "GEBCO's elevation is blended into the survey's edge over this distance (remove-restore method). The survey's own edge fades toward a neutral colour near the true limit of its data, independently of this setting.";

const degrees = (min: number, max: number) => `${min.toFixed(2)}° to ${max.toFixed(2)}°`;

/** The rows of the "Data" section, in order. */
export function dataRows(grid: GebcoGrid, loadedMarginKm: number | null): [string, string][] {
  const { metadata, bounds } = grid;
  const downloaded = new Date(metadata.downloadedAtMs).toLocaleString('en-US', { dateStyle: 'medium', timeStyle: 'short' });
  const rows: [string, string][] = [
    ['Source', metadata.source],
    ['Version', metadata.datasetVersion],
    ['Resolution', `${metadata.resolutionArcsec}″`],
    ['Downloaded', downloaded],
    ['Latitude', degrees(bounds.latMin, bounds.latMax)],
    ['Longitude', degrees(bounds.lonMin, bounds.lonMax)],
  ];
  if (loadedMarginKm !== null) rows.push(['Loaded margin', `${loadedMarginKm.toLocaleString('en-US', { maximumFractionDigits: 1 })} km`]);
  return rows;
}
