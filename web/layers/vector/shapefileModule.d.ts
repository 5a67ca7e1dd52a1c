// The reader's surface as this folder uses it; the package ships no types.
declare module 'shapefile' {
  interface ReadResult<T> {
    done: boolean;
    value: T;
  }
  interface Source<T> {
    read(): Promise<ReadResult<T>>;
    cancel(): Promise<void>;
  }
  type Bytes = ArrayBuffer | Uint8Array;
  export function openShp(source: Bytes): Promise<Source<{ type: string; coordinates: unknown } | null>>;
  export function openDbf(source: Bytes, options?: { encoding?: string }): Promise<Source<Record<string, unknown>>>;
}
