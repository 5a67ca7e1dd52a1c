import type { FrameOrigin } from '../../geo';
import type { ColumnMapping, XyzDelimiter } from '../readers/textPoints';
import type { ImportMetadata, TerrainChunk, TerrainMeta } from '../terrainTypes';

export type ImportFormat = 'xyz' | 'emo' | 'geotiff' | 'netcdf' | 'gebco';

export type CoordinateSystem = { kind: 'wgs84' } | { kind: 'utm'; zone: number; hemisphere: 'N' | 'S' };

/** Page to worker; posted as a plain copy (the buffer is not transferred). */
export interface ImportRequest {
  type: 'import';
  format: ImportFormat;
  sourceFileName: string;
  frameOrigin?: FrameOrigin;
  text?: string;
  buffer?: ArrayBuffer;
  delimiter?: XyzDelimiter;
  hasHeader?: boolean;
  mapping?: ColumnMapping;
  coordinateSystem?: CoordinateSystem;
  elevationSign?: 'elevation' | 'depth';
  /** A stored terrain rebuilt as its project opens: the refusals that only guard a new import are skipped. */
  rebuild?: boolean;
}

/** Worker to page: progress..., meta, chunk (or tiles)..., progress "Done", done; or one error instead. */
export type TerrainImportMessage =
  | { type: 'progress'; phase: string }
  | { type: 'meta'; metadata: ImportMetadata; origin: FrameOrigin; naturalOrigin: FrameOrigin; terrainMeta: TerrainMeta }
  | { type: 'chunk'; chunk: TerrainChunk }
  | { type: 'done' }
  | { type: 'error'; message: string }
  // between the import worker and runImportWorker only: where tile workers post their
  // rows straight to the page, the import worker hands over their ports and then, in
  // the order one thread would send them, says which of a row's tiles come next
  | { type: 'tilePorts'; ports: MessagePort[] }
  | { type: 'tiles'; cy: number; from: number; count: number };

export type PostMessage = (message: TerrainImportMessage, transfer?: Transferable[]) => void;

export const IMPORT_CANCELLED = 'Import cancelled.';
