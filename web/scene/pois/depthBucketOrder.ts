// Transparent pins must be drawn back to front; a counting sort over depth buckets keeps that
// linear for thousands of markers, and the highlighted ones go last so nothing covers them.

export const DEPTH_BUCKETS = 1024;

/** The indices in draw order: ordinary markers farthest first, then the highlighted ones likewise. */
export function depthBucketOrder(indices: ArrayLike<number>, depth: ArrayLike<number> | null, highlighted: ArrayLike<number>): number[] {
  const ordinary: number[] = [];
  const lifted: number[] = [];
  for (let k = 0; k < indices.length; k++) {
    const i = indices[k];
    (highlighted[i] ? lifted : ordinary).push(i);
  }
  return [...backToFront(ordinary, depth), ...backToFront(lifted, depth)];
}

function backToFront(list: number[], depth: ArrayLike<number> | null): number[] {
  if (!depth || list.length < 2) return list;
  let near = Infinity;
  let far = -Infinity;
  for (const i of list) {
    near = Math.min(near, depth[i]);
    far = Math.max(far, depth[i]);
  }
  if (!(far > near)) return list;
  const scale = (DEPTH_BUCKETS - 1) / (far - near);
  const bucketOf = list.map((i) => Math.round((far - depth[i]) * scale));
  const counts = new Int32Array(DEPTH_BUCKETS + 1);
  for (const b of bucketOf) counts[b + 1]++;
  for (let b = 0; b < DEPTH_BUCKETS; b++) counts[b + 1] += counts[b];
  const out = new Array<number>(list.length);
  for (let k = 0; k < list.length; k++) out[counts[bucketOf[k]]++] = list[k];
  return out;
}
