import type { ThemeName } from '../../shell';

export type PinState = 'repos' | 'survol' | 'choisi' | 'choisiSurvol';

export interface PinStyle {
  radius: number;
  fill: string;
  ring: string;
  outer: { radius: number; colour: string } | null;
  halo: string;
}

export const PIN_STYLES: Record<PinState, PinStyle> = {
  repos: { radius: 6, fill: 'rgba(255, 255, 255, 0.28)', ring: 'rgba(255, 255, 255, 0.95)', outer: null, halo: 'rgba(0, 0, 0, 0.4)' },
  survol: { radius: 7, fill: 'rgba(255, 255, 255, 0.6)', ring: '#ffffff', outer: null, halo: 'rgba(0, 0, 0, 0.4)' },
  choisi: {
    radius: 5,
    fill: '#ffffff',
    ring: '#ffffff',
    outer: { radius: 9.5, colour: 'rgba(255, 255, 255, 0.95)' },
    halo: 'rgba(0, 0, 0, 0.45)',
  },
  choisiSurvol: {
    radius: 5.5,
    fill: '#ffffff',
    ring: '#ffffff',
    outer: { radius: 10.5, colour: '#ffffff' },
    halo: 'rgba(0, 0, 0, 0.45)',
  },
};

export function pinState(selected: boolean, hovered: boolean): PinState {
  if (selected) return hovered ? 'choisiSurvol' : 'choisi';
  return hovered ? 'survol' : 'repos';
}

export interface PlateColours {
  background: string;
  text: string;
  border: Record<'repos' | 'survol' | 'choisi', string>;
  corner: number;
}

export const PLATE_COLOURS: Record<ThemeName, PlateColours> = {
  dark: {
    background: 'rgba(14, 16, 22, 0.78)',
    text: '#f2f2f5',
    border: { repos: 'rgba(255, 255, 255, 0.16)', survol: 'rgba(255, 255, 255, 0.34)', choisi: 'rgba(255, 255, 255, 0.7)' },
    corner: 6,
  },
  light: {
    background: 'rgba(251, 251, 253, 0.9)',
    text: '#101015',
    border: { repos: 'rgba(16, 16, 21, 0.14)', survol: 'rgba(16, 16, 21, 0.3)', choisi: 'rgba(16, 16, 21, 0.62)' },
    corner: 6,
  },
  gris: {
    background: 'rgba(10, 13, 18, 0.92)',
    text: '#efeee8',
    border: { repos: 'rgba(239, 238, 232, 0.22)', survol: 'rgba(239, 238, 232, 0.45)', choisi: 'rgba(239, 238, 232, 0.75)' },
    corner: 0,
  },
};

export const LABEL = { fontPx: 12, height: 24, padding: 9, below: 14, maxWidth: 260 } as const;

/** The longest prefix (plus "…") that fits, found by halving; the whole text when it fits. */
export function cutLabel(text: string, maxWidth: number, measure: (s: string) => number): string {
  if (measure(text) <= maxWidth) return text;
  const chars = Array.from(text);
  let low = 0;
  let high = chars.length - 1;
  while (low < high) {
    const mid = Math.ceil((low + high) / 2);
    if (measure(chars.slice(0, mid).join('') + '…') <= maxWidth) low = mid;
    else high = mid - 1;
  }
  return chars.slice(0, low).join('') + '…';
}
