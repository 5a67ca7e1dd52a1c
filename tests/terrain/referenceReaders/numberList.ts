/** A growable list of doubles, so reading millions of points allocates O(log n) times. */
export class NumberList {
  #data: Float64Array;
  length = 0;

  constructor(capacity = 1024) {
    this.#data = new Float64Array(Math.max(16, capacity));
  }

  push(value: number): void {
    if (this.length === this.#data.length) {
      const grown = new Float64Array(this.#data.length * 2);
      grown.set(this.#data);
      this.#data = grown;
    }
    this.#data[this.length++] = value;
  }

  /** A view of the values pushed so far. */
  values(): Float64Array {
    return this.#data.subarray(0, this.length);
  }
}
