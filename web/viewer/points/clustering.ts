const CLUSTERING_KEY = 'velmora.poi.regroupement3d';

/** Far points are grouped in 3D unless the user turned it off. */
export function readClustering(): boolean {
  try {
    return localStorage.getItem(CLUSTERING_KEY) !== '0';
  } catch {
    return true;
  }
}

export function storeClustering(on: boolean): void {
  try {
    localStorage.setItem(CLUSTERING_KEY, on ? '1' : '0');
  } catch {
    // a storage that refuses only loses the preference
  }
}
