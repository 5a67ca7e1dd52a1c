import {
  BillboardCollection,
  buildModuleUrl,
  Cartesian2,
  Cartesian3,
  Color,
  CesiumWidget,
  Ellipsoid,
  ImageryLayer,
  Math as CesiumMath,
  Matrix4,
  PerspectiveFrustum,
  Rectangle,
  SceneTransforms,
  ScreenSpaceEventHandler,
  ScreenSpaceEventType,
  TileMapServiceImageryProvider,
  VerticalOrigin,
  type Billboard,
  type Entity,
} from 'cesium';
import { currentTheme, leaveForNextScreen, loadFonts, subscribeTheme, themeBackgroundColor } from '../../shell';
import type { GlobeBounds, GlobeFootprint, GlobeMarker, GlobePosition, HomeGlobe, Occlusion, ScreenPoint } from '../homeGlobe';
import { emptyObjects, slotTargetsOf } from './engineSlots';
import { noteFlight, type FlightKind } from './flightNote';
import { gebcoImageryProvider } from './gebcoImagery';
import { hitPin, isDrag, type ProjectedPin } from './hoverHit';
import {
  engineFov,
  flightSeconds,
  framedBounds,
  HOME_LAT,
  HOME_LON,
  homeDistance,
  insideInset,
  isValidBounds,
  isValidPosition,
  layoutGlobe,
  outlinePoints,
  type Box,
  type GlobeLayout,
  type Size,
} from './layout';
import { PinImageCache, type PinImage } from './pinImages';
import { facesCamera, projectPins, surfaceNormal } from './pinProjection';
import { LABEL, pinState } from './pinStyles';
import { forgetIndexBuffers, sharedIndexBuffersOf } from './sharedIndexBuffers';
import { TileRequests } from './tileRequests';

interface Pin {
  marker: GlobeMarker;
  position: Cartesian3;
  normal: Cartesian3;
  dot: Billboard;
  plate: Billboard;
}

const NO_OCCLUSION: Occlusion = { gauche: 0, droite: 0, haut: 0, bas: 0 };
const FOLLOW_MARGIN = 1.8;
const DEFAULT_MARGIN = 1.1;
const DEFAULT_HEIGHT = 2_000_000;
const scratch = new Cartesian3();

const sameBox = (a: Box, b: Box) => a.left === b.left && a.top === b.top && a.width === b.width && a.height === b.height;
const cssColour = (hex: number) => Color.fromCssColorString(`#${hex.toString(16).padStart(6, '0')}`);
const reducedMotion = () => globalThis.matchMedia?.('(prefers-reduced-motion: reduce)').matches ?? false;

/** The globe behind the home screen; the only code that talks to the globe engine. */
export class CesiumHomeGlobe implements HomeGlobe {
  readonly ready: Promise<void>;
  private widget: CesiumWidget | null = null;
  private disposed = false;
  private host: HTMLDivElement;
  private credits: HTMLDivElement;
  private layout: GlobeLayout | null = null;
  private occlusion: Occlusion = NO_OCCLUSION;
  private holdHome = true;
  private pins = new Map<string, Pin>();
  private billboards: BillboardCollection | null = null;
  private images = new PinImageCache();
  private ratio = 1;
  private selectedId: string | null = null;
  private hoveredId: string | null = null;
  private pointer: { x: number; y: number } | null = null;
  private pressed = false;
  private footprints: Entity[] = [];
  private me: { position: Cartesian3; normal: Cartesian3; dot: Billboard; plate: Billboard; label: string } | null = null;
  private tid: ImageryLayer | null = null;
  private renderCallbacks = new Set<() => void>();
  private selectHandler: (id: string | null) => void = () => {};
  private openHandler: (id: string) => void = () => {};
  private hoverHandler: (position: GlobePosition | null) => void = () => {};
  private lastHover: string | null = null;
  private area: {
    onChange: (bounds: GlobeBounds | null) => void;
    onTrace: (tracing: boolean) => void;
    press: { x: number; y: number; lon: number; lat: number } | null;
    dragging: boolean;
    bounds: GlobeBounds | null;
    fill: Entity | null;
    outline: Entity | null;
  } | null = null;
  private follow: { remembered: { position: Cartesian3; direction: Cartesian3; up: Cartesian3 } | null; wasHome: boolean; framed: boolean } | null =
    null;
  private frameRequested = false;
  // The pins' frame positions for one camera and layout; hover and clicks reuse them until either moves.
  private projected: { matrix: Matrix4; canvas: Box; frame: Size; pins: ProjectedPin[] } | null = null;
  private viewProjection = new Matrix4();
  private cleanups: (() => void)[] = [];
  private tileRequests = new TileRequests();

  constructor(private readonly frame: HTMLElement) {
    this.host = document.createElement('div');
    this.host.className = 'home-globe-canvas';
    this.credits = document.createElement('div');
    this.credits.className = 'home-globe-credits';
    frame.append(this.host, this.credits);
    this.ready = this.init();
  }

  async init(): Promise<void> {
    if (this.widget || this.disposed) return;
    const theme = cssColour(themeBackgroundColor());
    const base = ImageryLayer.fromProviderAsync(
      TileMapServiceImageryProvider.fromUrl(buildModuleUrl('Assets/Textures/NaturalEarthII'), {
        credit: 'Free vector and raster map data @ naturalearthdata.com',
      }).then((provider) => this.tileRequests.track(provider)),
      { brightness: 0.65 },
    );
    this.relayout();
    const headBefore = new Set(document.head.children);
    const widget = new CesiumWidget(this.host, {
      baseLayer: base,
      skyBox: false,
      skyAtmosphere: false,
      requestRenderMode: true,
      maximumRenderTimeChange: Infinity,
      useBrowserRecommendedResolution: false,
      creditContainer: this.credits,
      showRenderLoopErrors: false,
      msaaSamples: 1,
    });
    this.widget = widget;
    // Each widget adds its credits' stylesheet to the head and never takes it away.
    const creditStyles = [...document.head.children].filter((el) => !headBefore.has(el) && el instanceof HTMLStyleElement);
    this.cleanups.push(() => creditStyles.forEach((el) => el.remove()));
    const scene = widget.scene;
    scene.fog.enabled = false;
    scene.globe.enableLighting = false;
    scene.globe.showGroundAtmosphere = false;
    scene.backgroundColor = theme;
    scene.globe.baseColor = theme;
    if (scene.sun) scene.sun.show = false;
    if (scene.moon) scene.moon.show = false;
    const main = widget.imageryLayers.addImageryProvider(this.tileRequests.track(gebcoImageryProvider('GEBCO_LATEST_2')));
    main.show = true;
    this.tid = widget.imageryLayers.addImageryProvider(this.tileRequests.track(gebcoImageryProvider('GEBCO_LATEST_TID')));
    this.tid.show = false;
    this.billboards = scene.primitives.add(new BillboardCollection({ scene }));
    this.applyLayout();

    this.cleanups.push(
      scene.preRender.addEventListener(() => this.beforeFrame()),
      scene.postRender.addEventListener(() => this.afterFrame()),
    );
    this.listenToInput();
    this.cleanups.push(
      subscribeTheme(() => {
        const colour = cssColour(themeBackgroundColor());
        scene.backgroundColor = colour;
        scene.globe.baseColor = colour;
        this.redrawImages();
      }),
    );
    void loadFonts().then(() => this.redrawImages());
    const observer = new ResizeObserver(() => this.relayoutAndApply());
    observer.observe(this.frame);
    this.cleanups.push(() => observer.disconnect());
    scene.requestRender();
  }

  // ---- layout and camera -------------------------------------------------

  private frameSize() {
    return { width: this.frame.clientWidth, height: this.frame.clientHeight };
  }

  private relayout() {
    this.layout = layoutGlobe(this.frameSize(), this.occlusion);
    const c = this.layout.canvas;
    Object.assign(this.host.style, { left: `${c.left}px`, top: `${c.top}px`, width: `${c.width}px`, height: `${c.height}px` });
  }

  private applyLayout() {
    const widget = this.widget;
    if (!widget || !this.layout) return;
    widget.resize();
    const frustum = widget.camera.frustum;
    if (frustum instanceof PerspectiveFrustum) frustum.fov = engineFov(this.layout.fovY, this.layout.canvas);
    if (this.holdHome) this.setHomeView();
    if (this.follow) this.follow.framed = false;
    this.requestFrame();
  }

  private relayoutAndApply() {
    if (this.disposed) return;
    this.relayout();
    this.applyLayout();
  }

  private homeCamera() {
    const distance = homeDistance(this.layout!);
    const direction = Cartesian3.normalize(Cartesian3.fromDegrees(HOME_LON, HOME_LAT, 0), new Cartesian3());
    const destination = Cartesian3.multiplyByScalar(direction, distance, new Cartesian3());
    const look = Cartesian3.negate(direction, new Cartesian3());
    const right = Cartesian3.normalize(Cartesian3.cross(look, Cartesian3.UNIT_Z, new Cartesian3()), new Cartesian3());
    const up = Cartesian3.cross(right, look, new Cartesian3());
    return { destination, orientation: { direction: look, up } };
  }

  private setHomeView() {
    this.widget?.camera.setView(this.homeCamera());
  }

  private stopHolding() {
    this.holdHome = false;
  }

  private duree(given?: number) {
    return given ?? flightSeconds(reducedMotion());
  }

  private fly(kind: FlightKind, flight: { destination: Cartesian3 | Rectangle; orientation?: { direction: Cartesian3; up: Cartesian3 }; duration: number }) {
    const camera = this.widget!.camera;
    noteFlight(this.frame, kind, flight.duration, camera.positionWC, flight.destination);
    camera.flyTo(flight);
  }

  flyTo(lon: number, lat: number, options: { hauteur?: number; duree?: number } = {}) {
    void this.ready.then(() => {
      if (!this.widget || this.disposed || !isValidPosition(lon, lat)) return;
      this.stopHolding();
      this.fly('point', {
        destination: Cartesian3.fromDegrees(lon, lat, options.hauteur ?? DEFAULT_HEIGHT),
        duration: this.duree(options.duree),
      });
    });
  }

  flyToBounds(bounds: GlobeBounds, options: { marge?: number; duree?: number } = {}) {
    void this.ready.then(() => {
      if (!this.widget || this.disposed || !this.layout || !isValidBounds(bounds)) return;
      this.stopHolding();
      const b = framedBounds(bounds, options.marge ?? DEFAULT_MARGIN, this.layout);
      this.fly('bounds', {
        destination: Rectangle.fromDegrees(b.lonMin, b.latMin, b.lonMax, b.latMax),
        duration: this.duree(options.duree),
      });
    });
  }

  flyHome(options: { duree?: number } = {}, hold = false) {
    void this.ready.then(() => {
      if (!this.widget || this.disposed || !this.layout) return;
      this.holdHome = hold;
      this.fly('home', { ...this.homeCamera(), duration: this.duree(options.duree) });
    });
  }

  setOcclusion(occlusion: Occlusion) {
    this.occlusion = occlusion;
    void this.ready.then(() => this.relayoutAndApply());
  }

  // ---- frames ------------------------------------------------------------

  private requestFrame() {
    this.widget?.scene.requestRender();
  }

  private beforeFrame() {
    const widget = this.widget!;
    const dpr = globalThis.devicePixelRatio || 1;
    const capped = Math.min(dpr, 2);
    if (widget.resolutionScale !== capped / dpr) widget.resolutionScale = capped / dpr;
    if (capped !== this.ratio) {
      this.ratio = capped;
      this.redrawImages();
    }
    const camera = widget.camera.positionWC;
    for (const pin of this.pins.values()) {
      const show = facesCamera(camera, pin.position, pin.normal);
      if (pin.dot.show === show) continue;
      pin.dot.show = show;
      pin.plate.show = show;
    }
    if (this.me) {
      const show = facesCamera(camera, this.me.position, this.me.normal);
      this.me.dot.show = show;
      this.me.plate.show = show;
    }
  }

  private afterFrame() {
    for (const callback of this.renderCallbacks) callback();
    this.scheduleWork();
  }

  // Hover and following run at most once per animation frame.
  private scheduleWork() {
    if (this.frameRequested || this.disposed) return;
    this.frameRequested = true;
    requestAnimationFrame(() => {
      this.frameRequested = false;
      if (this.disposed) return;
      this.resolveHover();
      this.followSelection();
    });
  }

  surRendu(callback: () => void): () => void {
    this.renderCallbacks.add(callback);
    callback();
    return () => this.renderCallbacks.delete(callback);
  }

  projeter(lon: number, lat: number): ScreenPoint | null {
    if (!this.widget || this.disposed || !isValidPosition(lon, lat)) return null;
    return this.project(Cartesian3.fromDegrees(lon, lat));
  }

  private project(position: Cartesian3): ScreenPoint | null {
    const widget = this.widget!;
    const window = SceneTransforms.worldToWindowCoordinates(widget.scene, position, new Cartesian2());
    if (!window || !this.layout) return null;
    const x = window.x + this.layout.canvas.left;
    const y = window.y + this.layout.canvas.top;
    const { width, height } = this.frameSize();
    if (x < 0 || y < 0 || x > width || y > height) return null;
    const normal = Ellipsoid.WGS84.geodeticSurfaceNormal(position, new Cartesian3());
    const visible = Cartesian3.dot(Cartesian3.subtract(widget.camera.positionWC, position, scratch), normal) >= 0;
    return { x, y, visible };
  }

  // ---- pins --------------------------------------------------------------

  private image(billboard: Billboard, image: PinImage) {
    billboard.setImage(image.key, image.canvas);
    billboard.width = image.width;
    billboard.height = image.height;
  }

  private addPin(marker: GlobeMarker): Pin {
    const position = Cartesian3.fromDegrees(marker.lon, marker.lat);
    const common = { position, disableDepthTestDistance: Number.POSITIVE_INFINITY };
    const dot = this.billboards!.add(common);
    const plate = this.billboards!.add({ ...common, verticalOrigin: VerticalOrigin.TOP, pixelOffset: new Cartesian2(0, LABEL.below) });
    const pin = { marker, position, normal: surfaceNormal(position), dot, plate };
    this.drawPin(pin);
    return pin;
  }

  private drawPin(pin: Pin) {
    const state = pinState(pin.marker.id === this.selectedId, pin.marker.id === this.hoveredId);
    this.image(pin.dot, this.images.pin(state, this.ratio));
    this.image(pin.plate, this.images.label(pin.marker.label, state, currentTheme(), this.ratio));
  }

  /** Drawn again at the end of the collection, so it sits above every other pin. */
  private raise(id: string | null) {
    const pin = id === null ? undefined : this.pins.get(id);
    if (!pin || !this.billboards) return;
    this.billboards.remove(pin.dot);
    this.billboards.remove(pin.plate);
    this.pins.set(pin.marker.id, this.addPin(pin.marker));
  }

  private redrawImages() {
    this.images.invalidate();
    for (const pin of this.pins.values()) this.drawPin(pin);
    if (this.me) this.drawMe();
    this.requestFrame();
  }

  setMarkers(markers: readonly GlobeMarker[]) {
    void this.ready.then(() => {
      if (!this.billboards || this.disposed) return;
      const valid = markers.filter((m) => isValidPosition(m.lon, m.lat));
      const keep = new Set(valid.map((m) => m.id));
      for (const [id, pin] of this.pins) {
        if (keep.has(id)) continue;
        this.billboards.remove(pin.dot);
        this.billboards.remove(pin.plate);
        this.pins.delete(id);
        this.projected = null;
      }
      let added = false;
      for (const marker of valid) {
        const pin = this.pins.get(marker.id);
        if (!pin) {
          this.pins.set(marker.id, this.addPin(marker));
          this.projected = null;
          added = true;
        } else {
          pin.marker = marker;
          pin.position = Cartesian3.fromDegrees(marker.lon, marker.lat);
          pin.normal = surfaceNormal(pin.position);
          this.projected = null;
          pin.dot.position = pin.position;
          pin.plate.position = pin.position;
          this.drawPin(pin);
        }
      }
      if (added) {
        this.raise(this.selectedId);
        this.raise(this.hoveredId);
      }
      this.requestFrame();
    });
  }

  setSelected(id: string | null) {
    void this.ready.then(() => {
      if (this.disposed || id === this.selectedId) return;
      const previous = this.selectedId;
      this.selectedId = id;
      const old = previous === null ? undefined : this.pins.get(previous);
      if (old) this.drawPin(old);
      this.raise(id);
      this.requestFrame();
    });
  }

  private setHovered(id: string | null) {
    if (id === this.hoveredId) return;
    const previous = this.hoveredId;
    this.hoveredId = id;
    const old = previous === null ? undefined : this.pins.get(previous);
    if (old) this.drawPin(old);
    this.raise(id);
    this.host.style.cursor = id === null ? '' : 'pointer';
    this.requestFrame();
  }

  private projectedPins(): ProjectedPin[] {
    const widget = this.widget!;
    const camera = widget.camera;
    const matrix = Matrix4.multiply(camera.frustum.projectionMatrix, camera.viewMatrix, this.viewProjection);
    // The engine projects onto the canvas's CSS size.
    const canvas = { left: this.layout!.canvas.left, top: this.layout!.canvas.top, width: widget.canvas.clientWidth, height: widget.canvas.clientHeight };
    const frame = this.frameSize();
    const kept = this.projected;
    if (kept && Matrix4.equals(kept.matrix, matrix) && sameBox(kept.canvas, canvas) && kept.frame.width === frame.width && kept.frame.height === frame.height)
      return kept.pins;
    const placed = Array.from(this.pins.values(), (pin) => ({ id: pin.marker.id, position: pin.position, normal: pin.normal }));
    const pins = projectPins(placed, { viewProjection: matrix, camera: camera.positionWC, canvas, frame });
    this.projected = { matrix: matrix.clone(), canvas, frame, pins };
    return pins;
  }

  private pinAt(x: number, y: number): string | null {
    return hitPin(this.projectedPins(), x, y);
  }

  private resolveHover() {
    const pointer = this.pointer;
    const position = pointer ? this.lonLatAt(pointer.x, pointer.y) : null;
    const key = position ? `${position.lon},${position.lat}` : null;
    if (key !== this.lastHover) {
      this.lastHover = key;
      this.hoverHandler(position);
    }
    if (this.pressed || this.area || this.pins.size === 0 || !pointer) {
      if (!this.pressed) this.setHovered(null);
      return;
    }
    this.setHovered(this.pinAt(pointer.x, pointer.y));
  }

  /** The point of the ellipsoid under a frame position. */
  private lonLatAt(x: number, y: number): GlobePosition | null {
    if (!this.widget || !this.layout) return null;
    const hit = this.widget.camera.pickEllipsoid(new Cartesian2(x - this.layout.canvas.left, y - this.layout.canvas.top));
    if (!hit) return null;
    const c = Ellipsoid.WGS84.cartesianToCartographic(hit);
    return { lon: CesiumMath.toDegrees(c.longitude), lat: CesiumMath.toDegrees(c.latitude) };
  }

  setFootprints(footprints: readonly GlobeFootprint[]) {
    void this.ready.then(() => {
      const widget = this.widget;
      if (!widget || this.disposed) return;
      for (const entity of this.footprints) widget.entities.remove(entity);
      this.footprints = footprints
        .filter((f) => isValidBounds(f.bounds))
        .flatMap((f) => this.rectangleEntities(f.bounds, 0.06, 0.5, 1));
      this.requestFrame();
    });
  }

  private rectangleEntities(b: GlobeBounds, fill: number, outline: number, width: number): Entity[] {
    const widget = this.widget!;
    const coordinates = Rectangle.fromDegrees(b.lonMin, b.latMin, b.lonMax, b.latMax);
    const area = widget.entities.add({ rectangle: { coordinates, height: 0, material: Color.WHITE.withAlpha(fill) } });
    const line = widget.entities.add({
      polyline: { positions: this.outline(b), width, material: Color.WHITE.withAlpha(outline), clampToGround: false },
    });
    return [area, line];
  }

  private outline(b: GlobeBounds): Cartesian3[] {
    let span = b.lonMax - b.lonMin;
    if (span < 0) span += 360;
    const steps = Math.max(2, Math.ceil(span / 2));
    const lonAt = (i: number) => b.lonMin + (span * i) / steps;
    const degrees: number[] = [];
    for (let i = 0; i <= steps; i++) degrees.push(lonAt(i), b.latMin);
    for (let i = steps; i >= 0; i--) degrees.push(lonAt(i), b.latMax);
    degrees.push(b.lonMin, b.latMin);
    return Cartesian3.fromDegreesArray(degrees);
  }

  // ---- my location -------------------------------------------------------

  private drawMe() {
    const me = this.me!;
    this.image(me.dot, this.images.crosshair(this.ratio));
    this.image(me.plate, this.images.label(me.label, 'repos', currentTheme(), this.ratio));
  }

  showMyLocation(lon: number, lat: number, label = 'You') {
    void this.ready.then(() => {
      if (!this.billboards || this.disposed || !isValidPosition(lon, lat)) return;
      this.hideNow();
      const position = Cartesian3.fromDegrees(lon, lat);
      const common = { position, disableDepthTestDistance: Number.POSITIVE_INFINITY };
      const dot = this.billboards.add(common);
      const plate = this.billboards.add({ ...common, verticalOrigin: VerticalOrigin.TOP, pixelOffset: new Cartesian2(0, LABEL.below) });
      this.me = { position, normal: surfaceNormal(position), dot, plate, label };
      this.drawMe();
      this.requestFrame();
    });
  }

  private hideNow() {
    if (!this.me || !this.billboards) return;
    this.billboards.remove(this.me.dot);
    this.billboards.remove(this.me.plate);
    this.me = null;
  }

  hideMyLocation() {
    void this.ready.then(() => {
      this.hideNow();
      this.requestFrame();
    });
  }

  setTidLayerVisible(visible: boolean) {
    void this.ready.then(() => {
      if (!this.tid || this.disposed) return;
      this.tid.show = visible;
      this.requestFrame();
    });
  }

  // ---- input -------------------------------------------------------------

  onSelect(handler: (id: string | null) => void) {
    this.selectHandler = handler;
  }
  onOpen(handler: (id: string) => void) {
    this.openHandler = handler;
  }
  onHover(handler: (position: GlobePosition | null) => void) {
    this.hoverHandler = handler;
  }

  private framePoint(event: PointerEvent | MouseEvent) {
    const box = this.frame.getBoundingClientRect();
    return { x: event.clientX - box.left, y: event.clientY - box.top };
  }

  private listenToInput() {
    const widget = this.widget!;
    const canvas = widget.canvas;
    const on = <K extends keyof HTMLElementEventMap>(type: K, listener: (e: HTMLElementEventMap[K]) => void) => {
      canvas.addEventListener(type, listener as EventListener, { capture: true });
      this.cleanups.push(() => canvas.removeEventListener(type, listener as EventListener, { capture: true }));
    };
    on('pointermove', (e) => {
      this.pointer = this.framePoint(e);
      this.areaMove();
      this.scheduleWork();
    });
    on('pointerleave', () => {
      this.pointer = null;
      this.scheduleWork();
    });
    on('pointerdown', (e) => {
      this.pressed = true;
      const plainLeftInArea = this.area !== null && e.button === 0;
      if (!plainLeftInArea) this.stopHolding();
      if (this.area && e.button === 0) {
        const p = this.framePoint(e);
        const at = this.lonLatAt(p.x, p.y);
        this.area.press = at ? { ...p, ...at } : null;
      }
    });
    const release = () => {
      this.pressed = false;
      this.areaRelease();
    };
    on('pointerup', release);
    on('pointercancel', release);
    on('wheel', () => this.stopHolding());

    const handler = new ScreenSpaceEventHandler(canvas);
    handler.setInputAction((click: { position: Cartesian2 }) => {
      if (this.area || !this.layout) return;
      this.selectHandler(this.pinAt(click.position.x + this.layout.canvas.left, click.position.y + this.layout.canvas.top));
    }, ScreenSpaceEventType.LEFT_CLICK);
    handler.setInputAction((click: { position: Cartesian2 }) => {
      if (this.area || !this.layout) return;
      const id = this.pinAt(click.position.x + this.layout.canvas.left, click.position.y + this.layout.canvas.top);
      if (id !== null) this.openHandler(id);
    }, ScreenSpaceEventType.LEFT_DOUBLE_CLICK);
    this.cleanups.push(() => handler.destroy());
  }

  // ---- area drawing ------------------------------------------------------

  enterAreaSelectionMode(onChange: (bounds: GlobeBounds | null) => void, onTrace: (tracing: boolean) => void) {
    void this.ready.then(() => {
      if (!this.widget || this.disposed) return;
      this.removeAreaShape();
      this.area = { onChange, onTrace, press: null, dragging: false, bounds: null, fill: null, outline: null };
      this.widget.scene.screenSpaceCameraController.enableRotate = false;
      this.setHovered(null);
      onChange(null);
    });
  }

  exitAreaSelectionMode() {
    void this.ready.then(() => {
      if (!this.widget || !this.area) return;
      this.removeAreaShape();
      this.area = null;
      this.follow = null;
      this.widget.scene.screenSpaceCameraController.enableRotate = true;
      this.requestFrame();
    });
  }

  resetAreaSelection() {
    void this.ready.then(() => {
      if (!this.area) return;
      this.removeAreaShape();
      this.area.bounds = null;
      this.area.onChange(null);
      this.requestFrame();
    });
  }

  setAreaSelection(bounds: GlobeBounds) {
    void this.ready.then(() => {
      if (!this.area || !isValidBounds(bounds)) return;
      this.showArea(bounds);
      this.area.onChange(bounds);
      if (this.follow) this.follow.framed = false;
      this.scheduleWork();
    });
  }

  private removeAreaShape() {
    const widget = this.widget;
    if (!widget || !this.area) return;
    if (this.area.fill) widget.entities.remove(this.area.fill);
    if (this.area.outline) widget.entities.remove(this.area.outline);
    this.area.fill = null;
    this.area.outline = null;
  }

  private showArea(bounds: GlobeBounds) {
    if (!this.area) return;
    this.removeAreaShape();
    this.area.bounds = bounds;
    const [fill, outline] = this.rectangleEntities(bounds, 0.14, 1, 2);
    this.area.fill = fill;
    this.area.outline = outline;
    this.requestFrame();
  }

  private pendingArea: GlobeBounds | null = null;
  private areaMove() {
    const area = this.area;
    if (!area?.press || !this.pointer) return;
    if (!area.dragging) {
      if (!isDrag(area.press, this.pointer)) return;
      area.dragging = true;
      this.widget!.camera.cancelFlight();
      area.onTrace(true);
    }
    const at = this.lonLatAt(this.pointer.x, this.pointer.y);
    if (!at) return;
    const bounds = {
      lonMin: Math.min(area.press.lon, at.lon),
      lonMax: Math.max(area.press.lon, at.lon),
      latMin: Math.min(area.press.lat, at.lat),
      latMax: Math.max(area.press.lat, at.lat),
    };
    if (this.pendingArea === null)
      requestAnimationFrame(() => {
        const latest = this.pendingArea;
        this.pendingArea = null;
        if (!latest || this.area !== area) return;
        if (isValidBounds(latest)) this.showArea(latest);
        area.onChange(isValidBounds(latest) ? latest : null);
      });
    this.pendingArea = bounds;
  }

  private areaRelease() {
    const area = this.area;
    if (!area) return;
    const wasDragging = area.dragging;
    area.press = null;
    area.dragging = false;
    if (!wasDragging) return;
    const last = this.pendingArea;
    this.pendingArea = null;
    if (last && isValidBounds(last)) this.showArea(last);
    area.onChange(area.bounds);
    area.onTrace(false);
    if (this.follow) this.follow.framed = false;
    this.scheduleWork();
  }

  cadrerSelection() {
    void this.ready.then(() => {
      const camera = this.widget?.camera;
      if (!camera || this.follow) return;
      this.follow = {
        remembered: this.holdHome
          ? null
          : { position: camera.positionWC.clone(), direction: camera.directionWC.clone(), up: camera.upWC.clone() },
        wasHome: this.holdHome,
        framed: false,
      };
      this.scheduleWork();
    });
  }

  lacherSelection(options: { revenir?: boolean } = {}) {
    void this.ready.then(() => {
      const follow = this.follow;
      this.follow = null;
      if (!follow || !options.revenir || !this.widget) return;
      if (follow.wasHome || !follow.remembered) {
        this.flyHome({}, follow.wasHome);
        return;
      }
      const { position, direction, up } = follow.remembered;
      this.fly('back', { destination: position, orientation: { direction, up }, duration: this.duree() });
    });
  }

  private followSelection() {
    const follow = this.follow;
    const bounds = this.area?.bounds;
    if (!follow || !bounds || !this.layout || this.area?.dragging) return;
    const inside =
      follow.framed &&
      outlinePoints(bounds).every((point) => {
        const p = this.projeter(point.lon, point.lat);
        return p !== null && p.visible && insideInset(p, this.layout!.free);
      });
    if (inside) return;
    follow.framed = true;
    this.flyToBounds(bounds, { marge: FOLLOW_MARGIN });
  }

  // ---- end ---------------------------------------------------------------

  stopDrawing() {
    const widget = this.widget;
    if (!widget || this.disposed) return;
    widget.camera.cancelFlight();
    widget.useDefaultRenderLoop = false;
  }

  dispose() {
    if (this.disposed) return;
    this.disposed = true;
    for (const cleanup of this.cleanups.splice(0)) cleanup();
    this.renderCallbacks.clear();
    this.images.clear();
    this.pins.clear();
    const widget = this.widget;
    this.widget = null;
    if (widget) {
      const canvas = widget.canvas;
      const gl = canvas.getContext('webgl2') ?? canvas.getContext('webgl');
      const shared = sharedIndexBuffersOf(widget);
      const slotTargets = slotTargetsOf(widget);
      this.tileRequests.cancelAll();
      widget.destroy();
      forgetIndexBuffers(shared);
      emptyObjects(slotTargets);
      // Chromium keeps a context alive until it is collected; a few home visits would hit its limit.
      // Lost once the next screen is under way: the loss waits for the globe's last frames.
      leaveForNextScreen(() => gl?.getExtension('WEBGL_lose_context')?.loseContext());
    }
    this.host.remove();
    this.credits.remove();
  }
}
