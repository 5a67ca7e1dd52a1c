import type { TerrainStyle } from './terrainStyle';

export interface ColourRangeControl {
  min: number;
  max: number;
  step: number;
  bas: number;
  haut: number;
  onBas(value: number): Partial<TerrainStyle>;
  onHaut(value: number): Partial<TerrainStyle>;
}

/** The two thumbs of the colour range; a terrain wholly below sea level is worked in depths. */
export function colourRangeControl(
  style: Pick<TerrainStyle, 'rangeMin' | 'rangeMax'>,
  terrain: { min: number; max: number },
): ColourRangeControl {
  const step = Math.max((terrain.max - terrain.min) / 200, 0.01);
  const { rangeMin, rangeMax } = style;
  if (terrain.max <= 0) {
    return {
      min: 0,
      max: -terrain.min,
      step,
      bas: -rangeMax,
      haut: -rangeMin,
      onBas: (value) => ({ rangeMax: Math.max(-value, rangeMin + step) }),
      onHaut: (value) => ({ rangeMin: Math.min(-value, rangeMax - step) }),
    };
  }
  return {
    min: terrain.min,
    max: terrain.max,
    step,
    bas: rangeMin,
    haut: rangeMax,
    onBas: (value) => ({ rangeMin: Math.min(value, rangeMax - step) }),
    onHaut: (value) => ({ rangeMax: Math.max(value, rangeMin + step) }),
  };
}

export const EXAGGERATION_CHOICES: readonly number[] = [0.5, 1, 2, 4, 5, 10];

/** The fixed choices, plus the current value in order when it is none of them. */
export function exaggerationChoices(current: number): number[] {
  if (EXAGGERATION_CHOICES.includes(current) || !Number.isFinite(current)) return [...EXAGGERATION_CHOICES];
  return [...EXAGGERATION_CHOICES, current].sort((a, b) => a - b);
}
