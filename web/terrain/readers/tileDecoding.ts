import { getDecoder } from 'geotiff';

/** What the library's decoder pool sends a worker: one compressed block, and its own fields back. */
export interface TileJob {
  compression: number;
  decoderParameters: Parameters<typeof getDecoder>[1];
  buffer: ArrayBuffer;
  [echo: string]: unknown;
}

/** The answer a decoder worker posts: the decoded block (transferred), or the error's text. */
export async function decodeTileJob(job: TileJob): Promise<{ reply: Record<string, unknown>; transfer: Transferable[] }> {
  const { compression, decoderParameters, buffer, ...echo } = job;
  try {
    const decoder = await getDecoder(compression, decoderParameters);
    const decoded = (await decoder.decode(buffer)) as ArrayBuffer;
    return { reply: { decoded, ...echo }, transfer: [decoded] };
  } catch (error) {
    return { reply: { error: error instanceof Error ? error.message : String(error), ...echo }, transfer: [] };
  }
}
