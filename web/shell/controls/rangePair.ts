export interface RangePairPositions {
  bas: string;
  haut: string;
  /** The low thumb lies on top, so two thumbs meeting in the upper half can still be pulled apart. */
  basDessus: boolean;
}

export function rangePairPositions(bas: number, haut: number, min: number, max: number): RangePairPositions {
  const span = max - min === 0 ? 1 : max - min;
  const at = (value: number) => `${Math.min(100, Math.max(0, ((value - min) / span) * 100))}%`;
  return { bas: at(bas), haut: at(haut), basDessus: bas > min + span / 2 };
}
