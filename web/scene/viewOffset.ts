export interface Occlusion {
  gauche: number;
  droite: number;
  haut: number;
}

export interface ViewOffset {
  x: number;
  y: number;
}

export const MIN_FREE_SIZE_PX = 200;

/** The shift that puts the optical axis on the centre of the area the panels leave free. */
export function viewOffset(width: number, height: number, occlusion: Occlusion, cockpit: boolean): ViewOffset {
  if (!(width > 0 && height > 0) || cockpit) return { x: 0, y: 0 };
  const freeWidth = width - occlusion.gauche - occlusion.droite;
  const freeHeight = height - occlusion.haut;
  const centreX = freeWidth >= MIN_FREE_SIZE_PX ? occlusion.gauche + freeWidth / 2 : width / 2;
  const centreY = freeHeight >= MIN_FREE_SIZE_PX ? occlusion.haut + freeHeight / 2 : height / 2;
  // "+ 0" turns a negative zero into zero.
  return { x: Math.round(width / 2 - centreX) + 0, y: Math.round(height / 2 - centreY) + 0 };
}
