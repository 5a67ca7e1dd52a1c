// The page of the globe frame bench. `?side=globe` mounts the home screen's own globe,
// `?side=bare` a bare engine viewer with the same options, imagery, billboards and rectangles.
// Both then run the same scripted flight and drag; every engine frame is timed from the start of
// the scene's render to the end of a `gl.finish()` after it. The globe side then moves the pointer
// over the pins and times its hover hit test. The outcome goes to `window.__globeBench` and, in
// WebKitGTK, to the "bench" message handler.
import '../../web/home/globe/globe.css';
import {
  BillboardCollection,
  buildModuleUrl,
  Cartesian2,
  Cartesian3,
  CesiumWidget,
  Color,
  ImageryLayer,
  PerspectiveFrustum,
  Rectangle,
  Scene,
  TileMapServiceImageryProvider,
  VerticalOrigin,
  WebMapServiceImageryProvider,
  type Camera,
} from 'cesium';
import { CesiumHomeGlobe } from '../../web/home/globe/cesiumHomeGlobe';
import { engineFov, HOME_LAT, HOME_LON, homeDistance, layoutGlobe, type GlobeLayout } from '../../web/home/globe/layout';
import { PinImageCache } from '../../web/home/globe/pinImages';
import { LABEL } from '../../web/home/globe/pinStyles';
import type { GlobeBounds, GlobeFootprint, GlobeMarker, Occlusion } from '../../web/home/homeGlobe';
import { currentTheme, themeBackgroundColor } from '../../web/shell';

const side = new URLSearchParams(location.search).get('side') === 'bare' ? 'bare' : 'globe';
const PINS = Number(new URLSearchParams(location.search).get('pins') ?? 500);
// The home screen's project list covers the left of the frame.
const OCCLUSION: Occlusion = { gauche: 432, droite: 0, haut: 0, bas: 0 };
const TARGET = { lon: 10, lat: 50, height: 7_000_000 };

// ---- timing --------------------------------------------------------------

let recording: number[] | null = null;
interface TimedScene {
  frameState: { newFrame: boolean };
  context: { _gl: WebGLRenderingContext };
}
const render = Scene.prototype.render;
Scene.prototype.render = function timedRender(this: Scene, time) {
  const started = performance.now();
  render.call(this, time);
  const scene = this as unknown as TimedScene;
  if (!scene.frameState.newFrame) return;
  scene.context._gl.finish();
  recording?.push(performance.now() - started);
};

async function recorded(during: () => Promise<void>): Promise<number[]> {
  const spans: number[] = [];
  recording = spans;
  await during();
  recording = null;
  return spans;
}

const nextFrame = () => new Promise<number>((done) => requestAnimationFrame(done));

// ---- data ----------------------------------------------------------------

const PLACES = ['Reef', 'Harbour', 'Wreck', 'Canyon', 'Pipeline', 'Cable route', 'Seamount', 'Quay wall', 'Outfall', 'Mooring'];
const SEAS = ['Biscay', 'Ligurian', 'North Sea', 'Adriatic', 'Celtic', 'Baltic', 'Aegean', 'Alboran'];
const fraction = (x: number) => x - Math.floor(x);

// Projects spread over European seas, each with a footprint of 1 to 17 km.
function projects(n: number): { markers: GlobeMarker[]; footprints: GlobeFootprint[] } {
  const markers: GlobeMarker[] = [];
  const footprints: GlobeFootprint[] = [];
  for (let i = 0; i < n; i++) {
    const id = `p${i}`;
    const lat = 35 + 30 * fraction(i * 0.6180339);
    const lon = -10 + 40 * fraction(i * 0.7548776);
    const size = 0.01 + (i % 17) * 0.01;
    const label = `${PLACES[i % PLACES.length]} ${SEAS[Math.floor(i / PLACES.length) % SEAS.length]} ${i}`;
    markers.push({ id, lon: lon + size / 2, lat: lat + size / 2, label });
    footprints.push({ id, bounds: { lonMin: lon, latMin: lat, lonMax: lon + size, latMax: lat + size } });
  }
  return { markers, footprints };
}

// ---- the two sides -------------------------------------------------------

interface Side {
  widget: CesiumWidget;
  canvas: HTMLCanvasElement;
  /** Where the globe's centre is, in frame pixels. */
  centre: { x: number; y: number };
}

const frame = document.getElementById('frame')!;

async function ourGlobe(data: ReturnType<typeof projects>): Promise<Side & { globe: CesiumHomeGlobe }> {
  const globe = new CesiumHomeGlobe(frame);
  await globe.ready;
  globe.setOcclusion(OCCLUSION);
  globe.setMarkers(data.markers);
  globe.setFootprints(data.footprints);
  await globe.ready;
  const widget = (globe as unknown as { widget: CesiumWidget }).widget;
  const layout = (globe as unknown as { layout: GlobeLayout }).layout;
  return { globe, widget, canvas: widget.canvas, centre: centreOf(layout) };
}

const centreOf = (layout: GlobeLayout) => ({ x: layout.free.left + layout.free.width / 2, y: layout.free.top + layout.free.height / 2 });

function outline(b: GlobeBounds): Cartesian3[] {
  const span = b.lonMax - b.lonMin;
  const steps = Math.max(2, Math.ceil(span / 2));
  const degrees: number[] = [];
  for (let i = 0; i <= steps; i++) degrees.push(b.lonMin + (span * i) / steps, b.latMin);
  for (let i = steps; i >= 0; i--) degrees.push(b.lonMin + (span * i) / steps, b.latMax);
  degrees.push(b.lonMin, b.latMin);
  return Cartesian3.fromDegreesArray(degrees);
}

// What a plain engine page would write for the same picture: the engine's own map service
// provider, depth-tested billboards (the globe hides the far side) and one rectangle and
// outline per footprint.
function bareViewer(data: ReturnType<typeof projects>): Side {
  const layout = layoutGlobe({ width: frame.clientWidth, height: frame.clientHeight }, OCCLUSION);
  const host = document.createElement('div');
  host.className = 'home-globe-canvas';
  Object.assign(host.style, { left: `${layout.canvas.left}px`, top: `${layout.canvas.top}px`, width: `${layout.canvas.width}px`, height: `${layout.canvas.height}px` });
  const credits = document.createElement('div');
  credits.className = 'home-globe-credits';
  frame.append(host, credits);
  const theme = Color.fromCssColorString(`#${themeBackgroundColor().toString(16).padStart(6, '0')}`);
  const widget = new CesiumWidget(host, {
    baseLayer: ImageryLayer.fromProviderAsync(
      TileMapServiceImageryProvider.fromUrl(buildModuleUrl('Assets/Textures/NaturalEarthII'), {
        credit: 'Free vector and raster map data @ naturalearthdata.com',
      }),
      { brightness: 0.65 },
    ),
    skyBox: false,
    skyAtmosphere: false,
    requestRenderMode: true,
    maximumRenderTimeChange: Infinity,
    useBrowserRecommendedResolution: false,
    creditContainer: credits,
    msaaSamples: 1,
  });
  const scene = widget.scene;
  scene.fog.enabled = false;
  scene.globe.enableLighting = false;
  scene.globe.showGroundAtmosphere = false;
  scene.backgroundColor = theme;
  scene.globe.baseColor = theme;
  if (scene.sun) scene.sun.show = false;
  if (scene.moon) scene.moon.show = false;
  const dpr = globalThis.devicePixelRatio || 1;
  widget.resolutionScale = Math.min(dpr, 2) / dpr;
  for (const [layer, show] of [['GEBCO_LATEST_2', true], ['GEBCO_LATEST_TID', false]] as const) {
    const provider = new WebMapServiceImageryProvider({
      url: '/mapserv',
      layers: layer,
      parameters: { transparent: true, format: 'image/png' },
      credit: 'Imagery: GEBCO Compilation Group',
      maximumLevel: 12,
    });
    widget.imageryLayers.addImageryProvider(provider).show = show;
  }
  const frustum = widget.camera.frustum;
  if (frustum instanceof PerspectiveFrustum) frustum.fov = engineFov(layout.fovY, layout.canvas);
  const direction = Cartesian3.normalize(Cartesian3.fromDegrees(HOME_LON, HOME_LAT, 0), new Cartesian3());
  const look = Cartesian3.negate(direction, new Cartesian3());
  const right = Cartesian3.normalize(Cartesian3.cross(look, Cartesian3.UNIT_Z, new Cartesian3()), new Cartesian3());
  widget.camera.setView({
    destination: Cartesian3.multiplyByScalar(direction, homeDistance(layout), new Cartesian3()),
    orientation: { direction: look, up: Cartesian3.cross(right, look, new Cartesian3()) },
  });

  const images = new PinImageCache();
  const billboards = scene.primitives.add(new BillboardCollection({ scene })) as BillboardCollection;
  for (const marker of data.markers) {
    const position = Cartesian3.fromDegrees(marker.lon, marker.lat);
    const pin = images.pin('repos', 1);
    const plate = images.label(marker.label, 'repos', currentTheme(), 1);
    billboards.add({ position, image: pin.canvas, width: pin.width, height: pin.height });
    billboards.add({
      position,
      image: plate.canvas,
      width: plate.width,
      height: plate.height,
      verticalOrigin: VerticalOrigin.TOP,
      pixelOffset: new Cartesian2(0, LABEL.below),
    });
  }
  for (const { bounds: b } of data.footprints) {
    const coordinates = Rectangle.fromDegrees(b.lonMin, b.latMin, b.lonMax, b.latMax);
    widget.entities.add({ rectangle: { coordinates, height: 0, material: Color.WHITE.withAlpha(0.06) } });
    widget.entities.add({ polyline: { positions: outline(b), width: 1, material: Color.WHITE.withAlpha(0.5), clampToGround: false } });
  }
  scene.requestRender();
  return { widget, canvas: widget.canvas, centre: centreOf(layout) };
}

// ---- the script ----------------------------------------------------------

async function settled(widget: CesiumWidget, timeoutMs = 30_000) {
  const end = performance.now() + timeoutMs;
  let quiet = 0;
  while (performance.now() < end && quiet < 10) {
    await nextFrame();
    quiet = widget.scene.globe.tilesLoaded ? quiet + 1 : 0;
  }
}

function fly(camera: Camera, destination: Cartesian3, seconds: number) {
  return new Promise<void>((done) => camera.flyTo({ destination, duration: seconds, complete: done, cancel: done }));
}

// The engine captures the pointer it is given; a made-up event has no such pointer in some web views.
const capture = Element.prototype.setPointerCapture;
Element.prototype.setPointerCapture = function safeCapture(this: Element, id: number) {
  try {
    capture.call(this, id);
  } catch {
    // nothing to capture for a synthetic pointer
  }
};

function pointer(canvas: HTMLCanvasElement, type: string, x: number, y: number, buttons: number) {
  const box = frame.getBoundingClientRect();
  canvas.dispatchEvent(
    new PointerEvent(type, {
      bubbles: true,
      cancelable: true,
      composed: true,
      pointerId: 1,
      pointerType: 'mouse',
      isPrimary: true,
      button: 0,
      buttons,
      clientX: box.left + x,
      clientY: box.top + y,
    }),
  );
}

// One pointer move per animation frame, as a hand gives them.
async function drag(s: Side, steps: number) {
  const { x, y } = s.centre;
  pointer(s.canvas, 'pointerdown', x - 150, y, 1);
  for (let i = 1; i <= steps; i++) {
    await nextFrame();
    pointer(s.canvas, 'pointermove', x - 150 + i * 5, y + Math.sin(i / 6) * 40, 1);
  }
  await nextFrame();
  pointer(s.canvas, 'pointerup', x - 150 + steps * 5, y, 0);
  await nextFrame();
}

// The pointer sweeps rows across the pins, no button held; returns the hit test's times.
async function hover(s: Side & { globe: CesiumHomeGlobe }, frames: number) {
  const proto = CesiumHomeGlobe.prototype as unknown as Record<string, (...args: unknown[]) => unknown>;
  const pick: number[] = [];
  const whole: number[] = [];
  const timed = (name: string, into: number[]) => {
    const original = proto[name];
    proto[name] = function timedCall(this: unknown, ...args: unknown[]) {
      const started = performance.now();
      const result = original.apply(this, args);
      into.push(performance.now() - started);
      return result;
    };
    return () => (proto[name] = original);
  };
  const undo = [timed('pinAt', pick), timed('resolveHover', whole)];
  const rows = 6;
  const { x, y } = s.centre;
  for (let i = 0; i < frames; i++) {
    const row = Math.floor((i * rows) / frames);
    const along = ((i * rows) % frames) / frames;
    pointer(s.canvas, 'pointermove', x - 250 + along * 500, y - 150 + row * 60, 0);
    await nextFrame();
  }
  await nextFrame();
  for (const u of undo) u();
  return { pick, whole };
}

async function run() {
  const data = projects(PINS);
  const s = side === 'bare' ? bareViewer(data) : await ourGlobe(data);
  (window as unknown as { __side: Side }).__side = s;
  if (new URLSearchParams(location.search).get('gebco') === 'off') for (let i = 1; i < s.widget.imageryLayers.length; i++) s.widget.imageryLayers.get(i).show = false;
  await settled(s.widget);
  const camera = s.widget.camera;
  const target = Cartesian3.fromDegrees(TARGET.lon, TARGET.lat, TARGET.height);
  const flight = await recorded(() => fly(camera, target, 4));
  await settled(s.widget);
  const dragged = await recorded(() => drag(s, 60));
  await settled(s.widget);
  const hovered = 'globe' in s ? await hover(s, 120) : null;
  return { side, pins: PINS, flight, drag: dragged, hover: hovered, canvas: { width: s.canvas.width, height: s.canvas.height } };
}

declare global {
  interface Window {
    __globeBench?: unknown;
    webkit?: { messageHandlers?: { bench?: { postMessage(text: string): void } } };
  }
}

// With ?wait the script waits for `__go()`, so a profiler can be started first.
const go = new URLSearchParams(location.search).has('wait')
  ? new Promise<void>((done) => ((window as unknown as { __go: () => void }).__go = done))
  : Promise.resolve();
go.then(run).then(
  (result) => {
    window.__globeBench = result;
    window.webkit?.messageHandlers?.bench?.postMessage(`end ${JSON.stringify(result)}`);
  },
  (error: unknown) => {
    window.__globeBench = { error: String(error) };
    window.webkit?.messageHandlers?.bench?.postMessage(`end ${JSON.stringify({ error: String(error) })}`);
  },
);
