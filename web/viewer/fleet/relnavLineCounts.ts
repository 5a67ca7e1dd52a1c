// How many rows of the bottom stack (56 + 8 px each) the relative navigation takes.

export const RELNAV_ROW_PX = 64;
const GAP_PX = 8;

export interface RelnavLineCounts {
  puce: number;
  plaque: number;
  lignes: number;
}

/** `tableHeightPx` is null while the table is not shown. */
export function relnavLineCounts(chipShown: boolean, tableHeightPx: number | null): RelnavLineCounts {
  const puce = chipShown ? 1 : 0;
  const plaque = tableHeightPx === null ? 0 : Math.ceil((tableHeightPx + GAP_PX) / RELNAV_ROW_PX);
  return { puce, plaque, lignes: puce + plaque };
}
