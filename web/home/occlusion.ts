import type { Occlusion } from './homeGlobe';

interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** The floating elements that cover the globe, each from the edge it hangs on. */
export interface Coverers {
  gauche: readonly (Box | null)[];
  droite: readonly (Box | null)[];
  haut: readonly (Box | null)[];
  bas: readonly (Box | null)[];
}

const clamp = (value: number, size: number) => Math.round(Math.min(Math.max(value, 0), size));

function deepest(boxes: readonly (Box | null)[], depth: (b: Box) => number): number {
  let most = 0;
  for (const box of boxes) if (box) most = Math.max(most, depth(box));
  return most;
}

/** How far the covering elements reach into the screen from each edge, in whole pixels. */
export function occlusionOf(screen: Box, coverers: Coverers): Occlusion {
  const width = screen.right - screen.left;
  const height = screen.bottom - screen.top;
  return {
    gauche: clamp(deepest(coverers.gauche, (b) => b.right - screen.left), width),
    droite: clamp(deepest(coverers.droite, (b) => screen.right - b.left), width),
    haut: clamp(deepest(coverers.haut, (b) => b.bottom - screen.top), height),
    bas: clamp(deepest(coverers.bas, (b) => screen.bottom - b.top), height),
  };
}

export function occlusionStyle(o: Occlusion): Record<string, string> {
  return {
    '--occ-gauche': `${o.gauche}px`,
    '--occ-droite': `${o.droite}px`,
    '--occ-haut': `${o.haut}px`,
    '--occ-bas': `${o.bas}px`,
  };
}
