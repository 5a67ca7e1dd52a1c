// The tiling figures' grid: a seamount on a gently sloping abyssal plain with
// a long swell and half-metre sounding noise, from a fixed seed.
import type { ElevationGrid } from '../../web/terrain/elevationGrid';

function gaussian(seed: number): () => number {
  let s = seed >>> 0;
  const uniform = () => {
    s = (s + 0x6d2b79f5) >>> 0;
    let t = s;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 2 ** 32;
  };
  return () => Math.sqrt(-2 * Math.log(1 - uniform())) * Math.cos(2 * Math.PI * uniform());
}

/** n x n nodes over two degrees of longitude and latitude. */
export function seamountGrid(n = 4000, seed = 20261219): ElevationGrid {
  const noise = gaussian(seed);
  const elevations = new Float32Array(n * n);
  const lonMin = -28.5;
  const latMin = 37.2;
  const step = 2 / (n - 1);
  const sigma = n / 9;
  for (let r = 0; r < n; r++) {
    for (let c = 0; c < n; c++) {
      const plain = -4500 - 0.05 * c + 0.03 * r;
      const dx = c - 0.55 * n;
      const dy = r - 0.45 * n;
      const mount = 3200 * Math.exp(-(dx * dx + dy * dy) / (2 * sigma * sigma));
      const swell = 40 * Math.sin(c / 37 + r / 53);
      elevations[r * n + c] = plain + mount + swell + 0.5 * noise();
    }
  }
  return {
    width: n, height: n, elevations, lonMin, lonMax: lonMin + 2, latMin, latMax: latMin + 2,
    resolutionLonDeg: step, resolutionLatDeg: step, sourceCrs: 'EPSG:4326', sourceFileName: 'seamount.grd',
  };
}
