export type ImageryKind = 'backscatter_mosaic' | 'optical_mosaic' | 'raster';

/** WGS84 degrees. */
export interface ImageryBounds {
  west: number;
  south: number;
  east: number;
  north: number;
}

/** A decoded picture: width × height × 4 bytes, rows from the top (north). */
export interface DecodedImagery {
  width: number;
  height: number;
  rgba: Uint8Array;
  bounds: ImageryBounds;
}

/** A decoded preview, without its place on the ground. */
export interface PreviewPixels {
  width: number;
  height: number;
  rgba: Uint8Array;
}

/** One imagery layer as the project stores it. */
export interface ImageryLayer {
  id: string;
  projectId: string;
  /** The terrain it is draped on. */
  sourceLayerId: string;
  name: string;
  originalFilename: string;
  kind: ImageryKind;
  /** The stored source file, relative to the application data folder. */
  projectPath: string;
  bounds: ImageryBounds;
  opacity: number;
  visible: boolean;
  createdAt: string;
}

/** What the scene is handed for one layer. */
export interface ImageryTextureInput {
  id: string;
  width: number;
  height: number;
  rgba: Uint8Array;
  bounds: ImageryBounds;
  opacity: number;
  visible: boolean;
}
