import { Credit, Event, GeographicTilingScheme, Math as CesiumMath, Resource, type ImageryProvider } from 'cesium';
import { fromByteArray, invoke } from '../../shell';

export type GebcoLayer = 'GEBCO_LATEST_2' | 'GEBCO_LATEST_TID';
export const GEBCO_IMAGERY_CREDIT = 'Imagery: GEBCO Compilation Group';
const TILE = 256;

// Decoded as the engine decodes its own tiles: a bitmap flipped while decoding where the web view
// supports that (it uploads without a copy on the main thread), else an image element. A bitmap
// made without those options crashed WebKitGTK's web process when uploaded.
async function pngImage(bytes: Uint8Array): Promise<HTMLImageElement | ImageBitmap> {
  const url = URL.createObjectURL(new Blob([bytes as BlobPart], { type: 'image/png' }));
  try {
    const image = await new Resource({ url }).fetchImage({ preferImageBitmap: true, flipY: true });
    if (!image) throw new Error('The map tile could not be decoded.');
    return image;
  } finally {
    URL.revokeObjectURL(url);
  }
}

/** Map tiles of the GEBCO web map service, fetched by the host; offline a tile just stays empty. */
export function gebcoImageryProvider(layer: GebcoLayer): ImageryProvider {
  const tilingScheme = new GeographicTilingScheme();
  const errorEvent = new Event();
  // A listener keeps the engine from logging every tile that fails offline.
  errorEvent.addEventListener(() => {});
  const provider = {
    tilingScheme,
    rectangle: tilingScheme.rectangle,
    tileWidth: TILE,
    tileHeight: TILE,
    minimumLevel: 0,
    maximumLevel: 12,
    tileDiscardPolicy: undefined,
    errorEvent,
    credit: new Credit(GEBCO_IMAGERY_CREDIT),
    proxy: undefined,
    hasAlphaChannel: true,
    getTileCredits: () => undefined,
    pickFeatures: () => undefined,
    async requestImage(x: number, y: number, level: number) {
      const r = tilingScheme.tileXYToRectangle(x, y, level);
      const bytes = await invoke<number[]>('gebco_map_tile', {
        layer,
        lonMin: CesiumMath.toDegrees(r.west),
        latMin: CesiumMath.toDegrees(r.south),
        lonMax: CesiumMath.toDegrees(r.east),
        latMax: CesiumMath.toDegrees(r.north),
        size: TILE,
      });
      return pngImage(fromByteArray(bytes));
    },
  };
  return provider as unknown as ImageryProvider;
}
