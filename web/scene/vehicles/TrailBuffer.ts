export interface TrailPoint {
  x: number;
  y: number;
  z: number;
}

/**
 * Where a vehicle has been, as separate runs: a break (a jump, a lost fix)
 * starts a new run so no line ever joins two of them. Heights are true.
 */
export class TrailBuffer {
  readonly capacity: number;
  readonly #runs: TrailPoint[][] = [];
  #cut = false;
  #total = 0;
  #flat: TrailPoint[] | null = null;

  constructor(capacity: number) {
    this.capacity = Math.max(1, Math.floor(capacity));
  }

  ajouter(point: TrailPoint): void {
    const last = this.#runs.at(-1);
    if (!last || this.#cut) this.#runs.push([point]);
    else last.push(point);
    this.#cut = false;
    this.#total += 1;
    while (this.#total > this.capacity) {
      const first = this.#runs[0];
      first.shift();
      this.#total -= 1;
      if (first.length === 0) this.#runs.shift();
    }
    this.#flat = null;
  }

  couper(): void {
    if (this.#runs.length > 0) this.#cut = true;
  }

  vider(): void {
    this.#runs.length = 0;
    this.#cut = false;
    this.#total = 0;
    this.#flat = null;
  }

  dernier(): TrailPoint | null {
    return this.#runs.at(-1)?.at(-1) ?? null;
  }

  lesTroncons(): readonly (readonly TrailPoint[])[] {
    return this.#runs;
  }

  points(): readonly TrailPoint[] {
    this.#flat ??= this.#runs.flat();
    return this.#flat;
  }

  get nombreDePoints(): number {
    return this.#total;
  }
}
