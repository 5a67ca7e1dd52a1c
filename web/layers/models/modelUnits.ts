/** A model's own unit and the scale that reads it as metres. */
export const MODEL_UNITS = [
  { unit: 'm', scale: 1 },
  { unit: 'cm', scale: 0.01 },
  { unit: 'mm', scale: 0.001 },
  { unit: 'in', scale: 0.0254 },
] as const;

export type ModelUnit = (typeof MODEL_UNITS)[number]['unit'];

export const SCALE_PRESETS: readonly number[] = [0.1, 0.5, 1, 2, 5, 10];

/** Within this relative distance a scale still reads as a unit, past float noise. */
export const UNIT_TOLERANCE = 1e-9;

export function unitOfScale(scale: number): ModelUnit | null {
  return MODEL_UNITS.find((u) => Math.abs(scale - u.scale) <= UNIT_TOLERANCE * u.scale)?.unit ?? null;
}

export function presetOfScale(scale: number): number | null {
  return SCALE_PRESETS.find((p) => p === scale) ?? null;
}

/** At most four significant digits, without trailing zeros. */
export const scaleText = (scale: number): string => String(Number(scale.toPrecision(4)));
