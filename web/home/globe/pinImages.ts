import { uiFont, type ThemeName } from '../../shell';
import { cutLabel, LABEL, PIN_STYLES, PLATE_COLOURS, type PinState } from './pinStyles';

export interface PinImage {
  key: string;
  canvas: HTMLCanvasElement;
  /** Size in CSS pixels. */
  width: number;
  height: number;
}

const PIN_BOX = 26;
const RING = 2;
const HALO = 1.5;

function canvasOf(width: number, height: number, ratio: number) {
  const canvas = document.createElement('canvas');
  canvas.width = Math.ceil(width * ratio);
  canvas.height = Math.ceil(height * ratio);
  const g = canvas.getContext('2d')!;
  g.scale(ratio, ratio);
  return { canvas, g };
}

function circle(g: CanvasRenderingContext2D, c: number, radius: number, colour: string, halo: string) {
  g.beginPath();
  g.arc(c, c, radius, 0, Math.PI * 2);
  g.lineWidth = RING + 2 * HALO;
  g.strokeStyle = halo;
  g.stroke();
  g.lineWidth = RING;
  g.strokeStyle = colour;
  g.stroke();
}

function drawPin(state: PinState, ratio: number) {
  const style = PIN_STYLES[state];
  const { canvas, g } = canvasOf(PIN_BOX, PIN_BOX, ratio);
  const c = PIN_BOX / 2;
  if (style.outer) circle(g, c, style.outer.radius, style.outer.colour, style.halo);
  g.beginPath();
  g.arc(c, c, style.radius, 0, Math.PI * 2);
  g.fillStyle = style.fill;
  g.fill();
  circle(g, c, style.radius, style.ring, style.halo);
  return canvas;
}

function drawCrosshair(ratio: number) {
  const { canvas, g } = canvasOf(PIN_BOX, PIN_BOX, ratio);
  const c = PIN_BOX / 2;
  const path = () => {
    g.beginPath();
    g.arc(c, c, 6, 0, Math.PI * 2);
    for (const [dx, dy] of [[1, 0], [-1, 0], [0, 1], [0, -1]]) {
      g.moveTo(c + dx * 3, c + dy * 3);
      g.lineTo(c + dx * 10.5, c + dy * 10.5);
    }
  };
  path();
  g.lineWidth = 2 + 2 * HALO;
  g.strokeStyle = 'rgba(0, 0, 0, 0.45)';
  g.stroke();
  path();
  g.lineWidth = 2;
  g.strokeStyle = '#ffffff';
  g.stroke();
  return canvas;
}

function drawPlate(text: string, state: PinState, theme: ThemeName, ratio: number) {
  const colours = PLATE_COLOURS[theme];
  const selected = state === 'choisi' || state === 'choisiSurvol';
  const font = uiFont(LABEL.fontPx, selected ? 600 : 500);
  const measuring = document.createElement('canvas').getContext('2d')!;
  measuring.font = font;
  const measure = (s: string) => measuring.measureText(s).width;
  const shown = cutLabel(text, LABEL.maxWidth - 2 * LABEL.padding, measure);
  const width = Math.ceil(measure(shown) + 2 * LABEL.padding);
  const { canvas, g } = canvasOf(width, LABEL.height, ratio);
  g.beginPath();
  g.roundRect(0.5, 0.5, width - 1, LABEL.height - 1, colours.corner);
  g.fillStyle = colours.background;
  g.fill();
  g.lineWidth = 1;
  g.strokeStyle = colours.border[selected ? 'choisi' : state === 'survol' ? 'survol' : 'repos'];
  g.stroke();
  g.font = font;
  g.fillStyle = colours.text;
  g.textBaseline = 'middle';
  g.fillText(shown, LABEL.padding, LABEL.height / 2 + 0.5);
  return { canvas, width };
}

/** Pin and label images by state, theme, pixel ratio and text; a new generation drops them all. */
export class PinImageCache {
  private generation = 0;
  private images = new Map<string, PinImage>();

  invalidate() {
    this.generation += 1;
    this.images.clear();
  }

  private cached(key: string, draw: () => { canvas: HTMLCanvasElement; width: number; height: number }): PinImage {
    const full = `${this.generation}|${key}`;
    let image = this.images.get(full);
    if (!image) {
      image = { key: full, ...draw() };
      this.images.set(full, image);
    }
    return image;
  }

  pin(state: PinState, ratio: number): PinImage {
    return this.cached(`pin|${state}|${ratio}`, () => ({ canvas: drawPin(state, ratio), width: PIN_BOX, height: PIN_BOX }));
  }

  crosshair(ratio: number): PinImage {
    return this.cached(`me|${ratio}`, () => ({ canvas: drawCrosshair(ratio), width: PIN_BOX, height: PIN_BOX }));
  }

  label(text: string, state: PinState, theme: ThemeName, ratio: number): PinImage {
    return this.cached(`label|${state}|${theme}|${ratio}|${text}`, () => {
      const { canvas, width } = drawPlate(text, state, theme, ratio);
      return { canvas, width, height: LABEL.height };
    });
  }

  clear() {
    this.images.clear();
  }
}
