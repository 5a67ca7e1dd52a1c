export const NO_IMAGE_DATA = 'Frame capture produced no image data.';

/** The canvas as PNG bytes. */
export async function encodePng(canvas: HTMLCanvasElement): Promise<Uint8Array> {
  const blob = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/png'));
  if (!blob || blob.size === 0) throw new Error(NO_IMAGE_DATA);
  return new Uint8Array(await blob.arrayBuffer());
}
