// The import worker's contract as the project service sees it. The request and
// origin are the terrain and geodesy features' own types; of a result the
// service reads only these facts, so a caller may hand in a full ImportResult.
import type { FrameOrigin } from '../../geo';
import type { CoordinateSystem, ImportMetadata, ImportRequest, ImportResult } from '../../terrain';

export type { CoordinateSystem, FrameOrigin, ImportRequest, ImportResult };

export type ImportFacts = Pick<ImportResult, 'origin' | 'naturalOrigin'> & {
  metadata: Pick<ImportMetadata, 'pointCount' | 'center' | 'latRange' | 'lonRange'>;
};

export type XyzDelimiter = NonNullable<ImportRequest['delimiter']>;
