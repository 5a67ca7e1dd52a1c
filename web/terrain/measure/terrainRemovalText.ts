export interface TerrainItemCounts {
  mesures: number;
  images: number;
  shapefiles: number;
  points: number;
  modeles: number;
}

const counted = (n: number, singular: string) => `${n.toLocaleString('en-US')} ${n === 1 ? singular : `${singular}s`}`;

function listed(items: string[]): string {
  if (items.length <= 2) return items.join(' and ');
  return `${items.slice(0, -1).join(', ')} and ${items[items.length - 1]}`;
}

/** What removing a terrain takes with it, said before it happens. */
export function terrainRemovalText(counts: TerrainItemCounts): string {
  const own = [
    [counts.mesures, 'measurement'],
    [counts.images, 'imagery layer'],
    [counts.shapefiles, 'shapefile'],
  ] as const;
  const taken = own.filter(([n]) => n > 0).map(([n, noun]) => counted(n, noun));
  const sentences = [`The terrain is removed from the project${taken.length ? `, with its ${listed(taken)}` : ''}.`];
  const placed = ([[counts.points, 'point'], [counts.modeles, 'model']] as const).filter(([n]) => n > 0);
  if (placed.length > 0) {
    const one = counts.points + counts.modeles === 1;
    const list = listed(placed.map(([n, noun]) => counted(n, noun)));
    sentences.push(`${list} placed on it ${one ? 'stays in the list but is no longer drawn.' : 'stay in the list but are no longer drawn.'}`);
  }
  sentences.push(counts.images + counts.shapefiles > 0 ? 'Your original files are not touched.' : 'Your original file is not touched.');
  return sentences.join(' ');
}
