import { describe, expect, it, vi } from 'vitest';
import { drawCaptureLogo, logoPlacement } from './captureLogo';

function drawingContext() {
  return { drawImage: vi.fn() } as unknown as CanvasRenderingContext2D & { drawImage: ReturnType<typeof vi.fn> };
}

describe('drawCaptureLogo', () => {
  it('sits one caption margin from the bottom-right corner, a tenth of the width wide', () => {
    expect(logoPlacement(1920, 1080, 640, 69)).toEqual({ x: 1704, y: 1035, width: 192, height: 21 });
    expect(logoPlacement(400, 225, 640, 69)).toEqual({ x: 349, y: 210, width: 40, height: 4 });
  });

  it('draws nothing until the logo has loaded', () => {
    const ctx = drawingContext();
    drawCaptureLogo(ctx, 1920, 1080, null);
    drawCaptureLogo(ctx, 1920, 1080, { naturalWidth: 0, naturalHeight: 0 } as HTMLImageElement);
    expect(ctx.drawImage).not.toHaveBeenCalled();
    const image = { naturalWidth: 640, naturalHeight: 69 } as HTMLImageElement;
    drawCaptureLogo(ctx, 1920, 1080, image);
    expect(ctx.drawImage).toHaveBeenCalledWith(image, 1704, 1035, 192, 21);
  });
});
