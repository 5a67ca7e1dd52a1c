import type { Occlusion, ScreenPoint } from './homeGlobe';

export const INFO_CARD_WIDTH = 260;
const GAP = 18;
const NEAR_EDGE = 220;

export interface InfoCardPlacement {
  cote: 'gauche' | 'droite';
  sens: 'haut' | 'bas';
  left: number;
  /** Set when the card hangs below the marker. */
  top?: number;
  /** Distance from the frame's bottom, set when the card stands above the marker. */
  bottom?: number;
}

/** Where the selected project's card goes beside its marker; null hides it. */
export function placeInfoCard(
  point: ScreenPoint | null,
  frame: { width: number; height: number },
  occlusion: Occlusion,
): InfoCardPlacement | null {
  if (point === null || !point.visible) return null;
  const { x, y } = point;
  const freeRight = frame.width - occlusion.droite;
  const cote = x + 16 + INFO_CARD_WIDTH + 12 > freeRight ? 'gauche' : 'droite';
  const freeBottom = frame.height - occlusion.bas;
  const sens = y - occlusion.haut < NEAR_EDGE && freeBottom - y > NEAR_EDGE ? 'bas' : 'haut';
  const left = cote === 'droite' ? x + GAP : x - GAP - INFO_CARD_WIDTH;
  return sens === 'bas' ? { cote, sens, left, top: y + GAP } : { cote, sens, left, bottom: frame.height - (y - GAP) };
}
