import type * as THREE from 'three';
import type { PlacedFrame } from '../sceneHost';

export const CTD_CAST_LAYER = 'ctdCastRenderer';

/** A cast as the scene is handed it; the casts' layer reads the rest of its fields. */
export interface CtdCastInput {
  readonly id: string;
}

/** What the scene calls on the casts' layer. */
export interface CtdCastRenderer {
  upsert(cast: CtdCastInput, frame: PlacedFrame): void;
  remove(castId: string): void;
  setSelected(castId: string | null): void;
  setVisible(visible: boolean): void;
  setColorParameter(name: string | null): void;
  setShowQcFlagged(on: boolean): void;
  /** Drawn box of a cast's points, or null for a cast it does not hold. */
  castBox(castId: string): THREE.Box3 | null;
  /** The cast's first drawn point while its marker is shown, else null. */
  shownFirstPoint(castId: string): THREE.Vector3 | null;
}
