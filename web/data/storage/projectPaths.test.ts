import { describe, expect, it } from 'vitest';
import * as paths from './projectPaths';

const P = '0b7c6a52-3f1e-4d2a-9b8e-1a2b3c4d5e6f';

describe('project path builders', () => {
  it.each([
    { built: paths.projectDir(P), want: `projects/${P}` },
    { built: paths.projectThumbnailPath(P), want: `projects/${P}/thumbnail.png` },
    { built: paths.datasetDir(P, 'd1'), want: `projects/${P}/datasets/d1` },
    { built: paths.datasetSourcePath(P, 'd1', 'xyz'), want: `projects/${P}/datasets/d1/source.xyz` },
    { built: paths.datasetSourcePath(P, 'd1', 'geotiff'), want: `projects/${P}/datasets/d1/source.tif` },
    { built: paths.datasetSourcePath(P, 'd1', 'netcdf'), want: `projects/${P}/datasets/d1/source.nc` },
    { built: paths.datasetSourcePath(P, 'd1', 'gebco'), want: `projects/${P}/datasets/d1/source.gebco` },
    { built: paths.datasetSourcePath(P, 'd1', 'emo'), want: `projects/${P}/datasets/d1/source.emo` },
    { built: paths.gebcoMetadataPath(P), want: `projects/${P}/gebco/metadata.json` },
    { built: paths.gebcoElevationPath(P), want: `projects/${P}/gebco/elevation.bin` },
    { built: paths.poiMediaPath(P, 'poi1', 'f.jpg'), want: `projects/${P}/media/poi/poi1/f.jpg` },
    { built: paths.modelAssetPath(P, 'a1', 'm.glb'), want: `projects/${P}/models/a1/m.glb` },
    { built: paths.ctdSourcePath(P, 'i1'), want: `projects/${P}/ctd/i1/source.txt` },
    { built: paths.ctdSourcePath(P, 'i1', 'csv'), want: `projects/${P}/ctd/i1/source.csv` },
    { built: paths.projectExportPath(P, 'dive.json'), want: `projects/${P}/exports/dive.json` },
    { built: paths.traceVideoPath(P, 't1'), want: `projects/${P}/traces/t1/video.mp4` },
    { built: paths.imagerySourcePath(P, 'l1'), want: `projects/${P}/imagery/l1/source.tif` },
    { built: paths.imageryPreviewPath(P, 'l1'), want: `projects/${P}/imagery/l1/preview.webp` },
    { built: paths.vectorSourcePath(P, 'l1', 'prj'), want: `projects/${P}/vector/l1/source.prj` },
    { built: paths.bundleStagingDir('u1'), want: 'projects/bundle-staging-u1' },
  ])('$want', ({ built, want }) => {
    expect(built).toBe(want);
  });

  it.each([
    { id: '', call: (id: string) => paths.projectDir(id) },
    { id: '.', call: (id: string) => paths.projectDir(id) },
    { id: '..', call: (id: string) => paths.projectDir(id) },
    { id: 'a/b', call: (id: string) => paths.datasetDir(P, id) },
    { id: '..\\x', call: (id: string) => paths.traceDir(P, id) },
    { id: 'a\0b', call: (id: string) => paths.bundleStagingDir(id) },
    { id: '../escape.png', call: (id: string) => paths.poiMediaPath(P, 'poi1', id) },
    { id: '/etc', call: (id: string) => paths.projectExportPath(P, id) },
  ])('refuses $id', ({ id, call }) => {
    expect(() => call(id)).toThrow(`Invalid identifier for a project path: ${id}`);
  });

  it('has no extension for an unknown terrain format', () => {
    expect(() => paths.datasetSourcePath(P, 'd1', 'laz' as never)).toThrow('no file extension for format laz');
  });
});
