import type { ImageryKind } from './types';

export const imageryKindLabels: Readonly<Record<ImageryKind, string>> = {
  backscatter_mosaic: 'Sonar backscatter',
  optical_mosaic: 'Optical mosaic',
  raster: 'Raster',
};

// "bp" counts only as a whole token: site_bp_2024.tif is backscatter, bpm.tif is not.
const BP_TOKEN = /(^|[_-])bp([_.]|$)/;

export function guessImageryKind(fileName: string): ImageryKind {
  const name = fileName.toLowerCase();
  if (name.includes('cathx')) return 'optical_mosaic';
  if (BP_TOKEN.test(name) || name.includes('backscatter') || name.includes('sidescan') || name.includes('side-scan')) {
    return 'backscatter_mosaic';
  }
  return 'raster';
}
