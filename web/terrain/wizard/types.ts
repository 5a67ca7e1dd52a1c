// Types the row count's steps share, kept apart so the steps import one another one way only.

/**
 * What one stretch of bytes adds to the count: whether it holds a line end, whether
 * anything but blanks comes before its first end and after its last, and how many
 * non-blank lines lie between them. A leading LF is left out of the rest, since it only
 * ends a line when the stretch before did not end with a CR.
 */
export interface ChunkSummary {
  leadingLf: boolean;
  hasEnd: boolean;
  head: boolean;
  middle: number;
  tail: boolean;
  endsWithCr: boolean;
  empty: boolean;
}
