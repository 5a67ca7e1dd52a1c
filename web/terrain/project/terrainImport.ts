// The import worker's contract as the project's terrains see it. Of a result they
// read only these facts, so a caller may hand in a full ImportResult.
import type { FrameOrigin } from '../../geo';
import type { ImportMetadata, ImportResult } from '../terrainTypes';
import type { CoordinateSystem, ImportRequest } from '../worker/import.protocol';

export type { CoordinateSystem, FrameOrigin, ImportRequest, ImportResult };

export type ImportFacts = Pick<ImportResult, 'origin' | 'naturalOrigin'> & {
  metadata: Pick<ImportMetadata, 'pointCount' | 'center' | 'latRange' | 'lonRange'>;
};

export type XyzDelimiter = NonNullable<ImportRequest['delimiter']>;
