import { canvasHalo, canvasInk } from './canvasColours';
import { uiFont } from './fonts';

export interface CaptionLayout {
  fontSize: number;
  step: number;
  margin: number;
  outline: number;
}

/** Caption metrics of an image `height` pixels high. */
export function captionLayout(height: number): CaptionLayout {
  const fontSize = Math.max(11, Math.round(0.022 * height));
  return {
    fontSize,
    step: Math.round(1.4 * fontSize),
    margin: Math.round(0.9 * fontSize),
    outline: Math.max(2, Math.round(0.18 * fontSize)),
  };
}

/** Draws the lines in the bottom-left corner, the last one lowest, each outlined then filled. */
export function drawCaptionLines(ctx: CanvasRenderingContext2D, height: number, lines: readonly string[]): void {
  const { fontSize, step, margin, outline } = captionLayout(height);
  ctx.save();
  ctx.font = uiFont(fontSize, 600);
  ctx.textAlign = 'left';
  ctx.textBaseline = 'alphabetic';
  ctx.lineJoin = 'round';
  ctx.lineWidth = outline;
  ctx.strokeStyle = canvasHalo();
  ctx.fillStyle = canvasInk();
  lines.forEach((line, i) => {
    const y = height - margin - (lines.length - 1 - i) * step;
    ctx.strokeText(line, margin, y);
    ctx.fillText(line, margin, y);
  });
  ctx.restore();
}
