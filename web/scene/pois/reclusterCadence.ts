// Re-clustering every frame while orbiting would make discs flicker and cost script time;
// it runs at most every 250 ms while the view moves and once when it comes to rest.

export const RECLUSTER_INTERVAL_MS = 250;

export class ReclusterCadence {
  #last = -Infinity;
  #wasMoving = false;
  #asked = true;

  /** Something the clusters depend on changed: re-cluster on the next frame. */
  ask(): void {
    this.#asked = true;
  }

  /** Whether this frame re-clusters; `moving` when the view-projection or viewport changed. */
  frame(moving: boolean, now: number): boolean {
    const settled = this.#wasMoving && !moving;
    this.#wasMoving = moving;
    const due = this.#asked || settled || (moving && now - this.#last >= RECLUSTER_INTERVAL_MS);
    if (due) {
      this.#asked = false;
      this.#last = now;
    }
    return due;
  }
}
