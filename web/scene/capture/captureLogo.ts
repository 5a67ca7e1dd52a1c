import logoUrl from './logo/captureLogo.png';

// Loaded once with the page code; until it has loaded, captures carry no logo.
let logo: HTMLImageElement | null = null;

/** Settles once the logo has loaded (true) or failed to (false). */
export const captureLogoLoaded: Promise<boolean> =
  typeof Image === 'function'
    ? new Promise((resolve) => {
        const image = new Image();
        image.onload = () => {
          logo = image;
          resolve(true);
        };
        image.onerror = () => resolve(false);
        image.src = logoUrl;
      })
    : Promise.resolve(false);

export interface LogoPlacement {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Where the logo goes on a width × height image, from the logo's natural size. */
export function logoPlacement(width: number, height: number, naturalWidth: number, naturalHeight: number): LogoPlacement {
  const w = Math.round(0.1 * width);
  const h = Math.round((w * naturalHeight) / naturalWidth);
  // The same margin as the caption's font size.
  const margin = Math.max(11, Math.round(0.022 * height));
  return { x: width - margin - w, y: height - margin - h, width: w, height: h };
}

/** Stamps the logo in the bottom-right corner when it has loaded. */
export function drawCaptureLogo(
  ctx: CanvasRenderingContext2D,
  width: number,
  height: number,
  image: HTMLImageElement | null = logo,
): void {
  if (!image || !image.naturalWidth) return;
  const at = logoPlacement(width, height, image.naturalWidth, image.naturalHeight);
  ctx.drawImage(image, at.x, at.y, at.width, at.height);
}
