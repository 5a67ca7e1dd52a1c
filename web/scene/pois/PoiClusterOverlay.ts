import { loadFonts } from '../../shell';
import { clusterTooltip, countDigits } from './clusterDisc';
import { DigitAtlas, DiscBackgrounds, DISC_MARGIN, discSize, type MakeCanvas } from './discArt';
import { readDiscTokens } from './discTokens';
import type { PoiCluster, ScreenCentre } from './markerLayout';

// The count discs over the 3D view: a 2D canvas the pointer passes through, so the view
// keeps its gestures; clicks reach the discs through the scene's click order.

const MAX_RATIO = 2;

interface DiscBox {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

export class PoiClusterOverlay {
  readonly canvas: HTMLCanvasElement;
  readonly #ctx: CanvasRenderingContext2D | null;
  #clusters: readonly PoiCluster[] = [];
  #centres: readonly ScreenCentre[] = [];
  #boxes: (DiscBox | null)[] = [];
  #width = 0;
  #height = 0;
  #hovered = -1;
  #ratio = 1;
  #atlas!: DigitAtlas;
  #backgrounds!: DiscBackgrounds;
  #gone = false;
  readonly #make: MakeCanvas;
  readonly #themeWatch: MutationObserver | null;

  constructor(
    readonly container: HTMLElement,
    readonly onClick: (ids: string[]) => void,
    readonly namesOf: (ids: readonly string[]) => string[],
    readonly target: HTMLElement,
    readonly isActive: () => boolean,
  ) {
    const doc = container.ownerDocument;
    this.#make = () => doc.createElement('canvas');
    const canvas = (this.canvas = this.#make());
    canvas.className = 'poi-grappes';
    canvas.setAttribute('aria-hidden', 'true');
    Object.assign(canvas.style, { position: 'absolute', left: '0', top: '0', pointerEvents: 'none' });
    container.append(canvas);
    this.#ctx = canvas.getContext('2d');
    this.#restyle();
    target.addEventListener('pointermove', this.#onMove);
    target.addEventListener('pointerleave', this.#onLeave);
    const root = doc.documentElement;
    const Observer = doc.defaultView?.MutationObserver;
    this.#themeWatch = Observer ? new Observer(() => this.#restyle()) : null;
    this.#themeWatch?.observe(root, { attributes: true, attributeFilter: ['data-theme'] });
    void loadFonts(doc.fonts).then(() => {
      if (!this.#gone) this.#restyle();
    });
  }

  /** How many disc backgrounds are cached. */
  get cachedBackgrounds(): number {
    return this.#backgrounds.size;
  }

  /** Takes a new cluster list; their centres follow with `placer`. */
  poser(clusters: readonly PoiCluster[]): void {
    this.#clusters = clusters;
    this.#centres = [];
    this.#boxes = [];
    this.#setHovered(-1);
  }

  /** The clusters' screen centres in the order of `poser`, and the view size; redraws. */
  placer(centres: readonly ScreenCentre[], width: number, height: number): void {
    this.#centres = centres;
    this.#width = width;
    this.#height = height;
    this.#draw();
  }

  /** True, after framing its points, when a disc lies under the container point. */
  cliquer(x: number, y: number): boolean {
    if (!this.isActive()) return false;
    const i = this.#hit(x, y);
    if (i < 0) return false;
    this.onClick([...this.#clusters[i].ids]);
    return true;
  }

  vider(): void {
    this.poser([]);
    this.#draw();
  }

  detruire(): void {
    this.#gone = true;
    this.#setHovered(-1);
    this.target.removeEventListener('pointermove', this.#onMove);
    this.target.removeEventListener('pointerleave', this.#onLeave);
    this.#themeWatch?.disconnect();
    this.canvas.remove();
  }

  readonly #onMove = (event: PointerEvent): void => {
    if (event.buttons !== 0 || !this.isActive()) return this.#setHovered(-1);
    const rect = this.container.getBoundingClientRect();
    this.#setHovered(this.#hit(event.clientX - rect.left, event.clientY - rect.top));
  };

  readonly #onLeave = (): void => this.#setHovered(-1);

  #setHovered(index: number): void {
    if (index === this.#hovered) return;
    this.#hovered = index;
    const cluster = index < 0 ? null : this.#clusters[index];
    this.target.title = cluster ? clusterTooltip(this.namesOf(cluster.ids), cluster.ids.length) : '';
    this.target.style.cursor = cluster ? 'pointer' : '';
    this.#draw();
  }

  /** The last-drawn disc under the point wins. */
  #hit(x: number, y: number): number {
    for (let i = this.#boxes.length - 1; i >= 0; i--) {
      const b = this.#boxes[i];
      if (b && x >= b.left && x <= b.right && y >= b.top && y <= b.bottom) return i;
    }
    return -1;
  }

  #restyle(): void {
    const view = this.container.ownerDocument.defaultView;
    const ratio = Math.min(Math.max(view?.devicePixelRatio || 1, 1), MAX_RATIO);
    const tokens = readDiscTokens(view ? view.getComputedStyle(this.container) : { getPropertyValue: () => '' });
    this.#ratio = ratio;
    // Without a 2D context (a test page) the discs still have their boxes.
    this.#atlas = new DigitAtlas(tokens, ratio, this.#ctx ? this.#make : null);
    this.#backgrounds = new DiscBackgrounds(tokens, ratio, this.#atlas.advance / ratio, this.#make);
    this.#draw();
  }

  #draw(): void {
    const r = this.#ratio;
    const canvas = this.canvas;
    const w = Math.round(this.#width * r);
    const h = Math.round(this.#height * r);
    if (canvas.width !== w || canvas.height !== h) {
      canvas.width = w;
      canvas.height = h;
      canvas.style.width = `${this.#width}px`;
      canvas.style.height = `${this.#height}px`;
    }
    const ctx = this.#ctx;
    ctx?.clearRect(0, 0, canvas.width, canvas.height);
    const n = Math.min(this.#clusters.length, this.#centres.length);
    this.#boxes = [];
    for (let i = 0; i < n; i++) {
      const { x, y } = this.#centres[i];
      if (!Number.isFinite(x) || !Number.isFinite(y)) {
        this.#boxes.push(null);
        continue;
      }
      const cluster = this.#clusters[i];
      const digits = countDigits(cluster.ids.length);
      const size = discSize(digits, this.#atlas.advance / r);
      this.#boxes.push({ left: x - size.width / 2, top: y - size.height / 2, right: x + size.width / 2, bottom: y + size.height / 2 });
      if (!ctx) continue;
      const background = this.#backgrounds.get(digits, cluster.couleur, i === this.#hovered);
      if (background) ctx.drawImage(background, Math.round((x - size.width / 2 - DISC_MARGIN) * r), Math.round((y - size.height / 2 - DISC_MARGIN) * r));
      this.#atlas.drawCount(ctx, cluster.ids.length, x * r, y * r);
    }
  }
}
