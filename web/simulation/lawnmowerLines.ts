import { DEG } from './angles';
import { finiteOr } from './numbers';
import { defaultSimulationSettings } from './simulationSettings';

/** A named horizontal point in scene metres. */
export interface CockpitWaypoint {
  nom: string;
  x: number;
  z: number;
}

export interface LawnmowerGrid {
  centreX: number;
  centreZ: number;
  /** m across the lines, m along them, m between them, heading of the lines in degrees. */
  largeur: number;
  longueur: number;
  espacement: number;
  orientation: number;
}

/** Stored widths are untrusted; the panel's sliders reach about 200 lines. */
export const MAX_LAWNMOWER_LINES = 1000;

const DEFAULTS = defaultSimulationSettings.releve;

/** The survey grid as waypoints: lines across the width, alternately A→B and B→A, the first at the
 * western (port) edge running along the heading. */
export function lawnmowerLines(grid: LawnmowerGrid): CockpitWaypoint[] {
  const width = finiteOr(grid.largeur, DEFAULTS.largeur);
  const length = finiteOr(grid.longueur, DEFAULTS.longueur);
  const s = Math.max(finiteOr(grid.espacement, DEFAULTS.espacement), 1);
  const theta = finiteOr(grid.orientation, DEFAULTS.orientation) * DEG;
  // A quotient short of a whole number by rounding alone counts as that number.
  const n = Math.min(MAX_LAWNMOWER_LINES, Math.max(1, Math.floor(width / s + 0.000001) + 1));
  const span = (n - 1) * s;
  const alongX = Math.sin(theta), alongZ = -Math.cos(theta);
  const acrossX = Math.cos(theta), acrossZ = Math.sin(theta);
  const half = length / 2;
  const out: CockpitWaypoint[] = [];
  for (let k = 0; k < n; k++) {
    const o = -span / 2 + k * s;
    const cx = grid.centreX + acrossX * o;
    const cz = grid.centreZ + acrossZ * o;
    const a = { x: cx - alongX * half, z: cz - alongZ * half };
    const b = { x: cx + alongX * half, z: cz + alongZ * half };
    const [first, second] = k % 2 === 0 ? [a, b] : [b, a];
    out.push({ nom: `Line ${k + 1} start`, ...first }, { nom: `Line ${k + 1} end`, ...second });
  }
  return out;
}
