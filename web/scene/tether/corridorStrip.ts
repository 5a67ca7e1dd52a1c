// The corridor is one strip of left/right pairs, two triangles per step, in
// buffers sized once for the most pairs it keeps.

export const MAX_CORRIDOR_PAIRS = 6000;

/** Triangle indices of a strip of `pairs` pairs: (lᵢ, rᵢ, lᵢ₊₁) and (rᵢ, rᵢ₊₁, lᵢ₊₁) per step. */
export function stripIndex(pairs: number): Uint32Array {
  const index = new Uint32Array(Math.max(pairs - 1, 0) * 6);
  for (let i = 0; i < pairs - 1; i++) {
    const l = 2 * i;
    const r = l + 1;
    index.set([l, r, l + 2, r, r + 2, l + 2], i * 6);
  }
  return index;
}

/** Indices drawn for the pairs held: none until there are two. */
export function stripDrawCount(pairs: number): number {
  return pairs >= 2 ? (pairs - 1) * 6 : 0;
}
