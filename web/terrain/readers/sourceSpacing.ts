import { WGS84_A, WGS84_E2 } from '../../geo';

const DEG = Math.PI / 180;

/** Metres per degree of longitude and of latitude on WGS84 at a latitude. */
export function metresPerDegree(latDeg: number): { lon: number; lat: number } {
  const s = Math.sin(latDeg * DEG);
  const w = 1 - WGS84_E2 * s * s;
  return {
    lon: ((WGS84_A * Math.cos(latDeg * DEG)) / Math.sqrt(w)) * DEG,
    lat: ((WGS84_A * (1 - WGS84_E2)) / w ** 1.5) * DEG,
  };
}

/** The lower quartile of consecutive point distances, sampled over at most ~20,000 pairs. */
export function measureSourceSpacing(xs: Float64Array, ys: Float64Array, geographic: boolean): number | undefined {
  const n = xs.length;
  if (n < 2) return undefined;
  const stride = Math.max(1, Math.floor((n - 1) / 20000));
  const distances: number[] = [];
  for (let i = 0; i + 1 < n; i += stride) {
    let dx = xs[i + 1] - xs[i];
    let dy = ys[i + 1] - ys[i];
    if (geographic) {
      const m = metresPerDegree((ys[i] + ys[i + 1]) / 2);
      dx *= m.lon;
      dy *= m.lat;
    }
    const d = Math.sqrt(dx * dx + dy * dy);
    if (d > 0 && Number.isFinite(d)) distances.push(d);
  }
  if (distances.length === 0) return undefined;
  distances.sort((a, b) => a - b);
  return distances[Math.floor((distances.length - 1) / 4)];
}
