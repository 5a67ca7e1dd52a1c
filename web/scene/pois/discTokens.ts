// The discs' looks come from the theme's tokens; a theme that leaves one out gets these.

export interface DiscTokens {
  /** Corner radius of the pill, CSS pixels. */
  radius: number;
  fond: string;
  voile: string;
  bord: string;
  texte: string;
  family: string;
  /** Count text size, CSS pixels. */
  size: number;
}

export const DISC_DEFAULTS: DiscTokens = {
  radius: 9999,
  fond: 'rgba(6, 6, 10, 0.86)',
  voile: 'rgba(0, 0, 0, 0.5)',
  bord: 'transparent',
  texte: '#f2f2f5',
  family: 'ui-monospace, monospace',
  size: 12,
};

/** Reads the tokens as the element sees them. */
export function readDiscTokens(style: Pick<CSSStyleDeclaration, 'getPropertyValue'>): DiscTokens {
  const text = (name: string, fallback: string) => style.getPropertyValue(name).trim() || fallback;
  const length = (name: string, fallback: number) => {
    const v = parseFloat(style.getPropertyValue(name));
    return Number.isFinite(v) && v >= 0 ? v : fallback;
  };
  return {
    radius: length('--r-pastille', DISC_DEFAULTS.radius),
    fond: text('--grappe-fond', DISC_DEFAULTS.fond),
    voile: text('--voile', DISC_DEFAULTS.voile),
    bord: text('--grappe-bord', DISC_DEFAULTS.bord),
    texte: text('--grappe-texte', DISC_DEFAULTS.texte),
    family: text('--font-value', DISC_DEFAULTS.family),
    size: length('--t-legende', DISC_DEFAULTS.size) || DISC_DEFAULTS.size,
  };
}
