import { discHeight, discWidth } from './clusterDisc';
import type { DiscTokens } from './discTokens';

// What a disc is made of, drawn once and reused: the digits of every count from one atlas,
// and each background (size, border colour, hover) from a small cache.

export const DISC_MARGIN = 4;
export const MAX_BACKGROUNDS = 200;
const HOVER_LIGHTEN = 0.14;

export type MakeCanvas = () => HTMLCanvasElement;

export class DigitAtlas {
  readonly canvas: HTMLCanvasElement | null;
  /** One digit's advance, device pixels. */
  readonly advance: number;
  readonly cellHeight: number;

  constructor(tokens: DiscTokens, ratio: number, make: MakeCanvas | null) {
    const font = `600 ${tokens.size * ratio}px ${tokens.family}`;
    const canvas = make?.() ?? null;
    const ctx = canvas?.getContext('2d') ?? null;
    if (ctx) ctx.font = font;
    this.advance = Math.ceil(ctx?.measureText('0').width || tokens.size * ratio * 0.6);
    this.cellHeight = Math.ceil(tokens.size * ratio * 1.5);
    if (canvas && ctx) {
      canvas.width = this.advance * 10;
      canvas.height = this.cellHeight;
      // Resizing resets the context's state.
      ctx.font = font;
      ctx.fillStyle = tokens.texte;
      ctx.textAlign = 'center';
      ctx.textBaseline = 'middle';
      for (let d = 0; d < 10; d++) ctx.fillText(String(d), d * this.advance + this.advance / 2, this.cellHeight / 2);
    }
    this.canvas = ctx ? canvas : null;
  }

  /** Draws the count centred on (cx, cy), device pixels. */
  drawCount(ctx: CanvasRenderingContext2D, count: number, cx: number, cy: number): void {
    if (!this.canvas) return;
    const text = String(count);
    let x = Math.round(cx - (text.length * this.advance) / 2);
    const y = Math.round(cy - this.cellHeight / 2);
    for (const ch of text) {
      const d = ch.charCodeAt(0) - 48;
      ctx.drawImage(this.canvas, d * this.advance, 0, this.advance, this.cellHeight, x, y, this.advance, this.cellHeight);
      x += this.advance;
    }
  }
}

/** A disc's size in CSS pixels for a count of so many digits. */
export function discSize(digits: number, advanceCss: number): { width: number; height: number } {
  return { width: discWidth(digits, advanceCss), height: discHeight(digits) };
}

export class DiscBackgrounds {
  readonly #cache = new Map<string, HTMLCanvasElement>();

  constructor(
    readonly tokens: DiscTokens,
    readonly ratio: number,
    readonly advanceCss: number,
    readonly make: MakeCanvas,
  ) {}

  get size(): number {
    return this.#cache.size;
  }

  clear(): void {
    this.#cache.clear();
  }

  /** The pill with its margin, device pixels; null where there is no 2D context. */
  get(digits: number, couleur: string | null, hovered: boolean): HTMLCanvasElement | null {
    const key = `${digits}|${couleur ?? ''}|${hovered ? 1 : 0}`;
    const found = this.#cache.get(key);
    if (found) return found;
    if (this.#cache.size >= MAX_BACKGROUNDS) this.#cache.clear();
    const drawn = this.#draw(digits, couleur, hovered);
    if (drawn) this.#cache.set(key, drawn);
    return drawn;
  }

  #draw(digits: number, couleur: string | null, hovered: boolean): HTMLCanvasElement | null {
    const { width, height } = discSize(digits, this.advanceCss);
    const r = this.ratio;
    const t = this.tokens;
    const canvas = this.make();
    canvas.width = Math.ceil((width + 2 * DISC_MARGIN) * r);
    canvas.height = Math.ceil((height + 2 * DISC_MARGIN) * r);
    const ctx = canvas.getContext('2d');
    if (!ctx) return null;
    ctx.scale(r, r);
    const radius = Math.min(t.radius, height / 2);
    const pill = () => {
      ctx.beginPath();
      ctx.roundRect(DISC_MARGIN, DISC_MARGIN, width, height, radius);
    };
    ctx.save();
    ctx.shadowColor = t.voile;
    ctx.shadowBlur = 3;
    ctx.shadowOffsetY = 1;
    pill();
    ctx.fillStyle = t.fond;
    ctx.fill();
    ctx.restore();
    if (hovered) {
      ctx.globalAlpha = HOVER_LIGHTEN;
      ctx.fillStyle = t.texte;
      pill();
      ctx.fill();
      ctx.globalAlpha = 1;
    }
    pill();
    ctx.lineWidth = couleur ? 2 : 1;
    ctx.strokeStyle = couleur ?? t.bord;
    ctx.stroke();
    return canvas;
  }
}
