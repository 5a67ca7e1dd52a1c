import { drawCaptionLines } from '../shell';

export const NO_CAPTION_CONTEXT = '2D canvas context unavailable for frame caption.';
export const CAPTION_ENCODE_FAILED = 'Failed to encode the captioned frame.';
const JPEG_QUALITY = 0.92;

/** A grabbed JPEG frame with the caption lines burnt into its bottom-left corner, as a new JPEG. */
export async function captionFrame(jpegBytes: Uint8Array, lines: readonly string[]): Promise<Uint8Array> {
  const image = await createImageBitmap(new Blob([jpegBytes as BlobPart], { type: 'image/jpeg' }));
  const canvas = document.createElement('canvas');
  canvas.width = image.width;
  canvas.height = image.height;
  const ctx = canvas.getContext('2d');
  if (!ctx) {
    image.close();
    throw new Error(NO_CAPTION_CONTEXT);
  }
  ctx.drawImage(image, 0, 0);
  image.close();
  drawCaptionLines(ctx, canvas.height, lines);
  const encoded = await new Promise<Blob | null>((resolve) => canvas.toBlob(resolve, 'image/jpeg', JPEG_QUALITY));
  if (!encoded) throw new Error(CAPTION_ENCODE_FAILED);
  return new Uint8Array(await encoded.arrayBuffer());
}
