// The opacity drag's page: two 4096² mosaics in the scene's imagery compositor, on a host whose
// frame callback is timed (the rebuild and its texture's upload through three), beside the bare
// work: the same two layer canvases drawn onto one canvas of the composite's size, uploaded once.
import * as THREE from 'three';
import { createEnuProjector } from '../../web/geo';
import { ImageryCompositor } from '../../web/scene/imagery';

const SIDE = 4096;
const renderer = new THREE.WebGLRenderer({ canvas: document.createElement('canvas') });
const projector = createEnuProjector({ lon: 5, lat: 43, elevation: 0 });

function mosaic(seed: number): Uint8Array {
  const rgba = new Uint8Array(SIDE * SIDE * 4);
  for (let p = 0, i = 0; p < SIDE * SIDE; p++, i += 4) {
    rgba[i] = (p * seed) & 255;
    rgba[i + 1] = (p >> 12) & 255;
    rgba[i + 2] = seed * 40;
    rgba[i + 3] = 255;
  }
  return rgba;
}
const layers = [
  { id: 'a', bounds: { west: 5.0, south: 43.0, east: 5.03, north: 43.02 }, rgba: mosaic(3) },
  { id: 'b', bounds: { west: 5.01, south: 43.01, east: 5.04, north: 43.03 }, rgba: mosaic(5) },
];

const frame = () => new Promise((resolve) => requestAnimationFrame(resolve));
const median = (xs: number[]) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];

/** 60 opacity changes over one second: script time per rebuild, rebuilds and frames. */
async function ours() {
  const times: number[] = [];
  let frames = 0;
  let counting = true;
  const count = () => {
    if (!counting) return;
    frames += 1;
    requestAnimationFrame(count);
  };
  const compositor = new ImageryCompositor();
  compositor.attach({
    maxTextureSize: renderer.capabilities.maxTextureSize,
    requestFrame: (run) =>
      void requestAnimationFrame(() => {
        const start = performance.now();
        run();
        const data = compositor.getUniformData();
        if (data) renderer.initTexture(data.texture);
        times.push(performance.now() - start);
      }),
  });
  for (const layer of layers) compositor.setLayer({ ...layer, width: SIDE, height: SIDE, opacity: 1, visible: true }, projector);
  await frame();
  await frame();
  times.length = 0;
  requestAnimationFrame(count);
  for (let i = 0; i < 60; i++) {
    compositor.setOpacity(i % 2 ? 'a' : 'b', 0.3 + (i % 10) / 20);
    await new Promise((resolve) => setTimeout(resolve, 1000 / 60));
  }
  await frame();
  await frame();
  counting = false;
  compositor.dispose();
  return { perRebuild: median(times), rebuilds: times.length, frames };
}

/** The bare work of one rebuild, the same sizes, timed the same way. */
async function bare() {
  const canvases = layers.map((layer) => {
    const canvas = new OffscreenCanvas(SIDE, SIDE);
    canvas.getContext('2d')!.putImageData(new ImageData(new Uint8ClampedArray(layer.rgba.buffer as ArrayBuffer), SIDE, SIDE), 0, 0);
    return canvas;
  });
  // the composite's size for these two boxes, as the compositor works it out
  const own = new ImageryCompositor();
  own.attach({ maxTextureSize: renderer.capabilities.maxTextureSize, requestFrame: (run) => void requestAnimationFrame(run) });
  for (const layer of layers) own.setLayer({ ...layer, width: 1, height: 1, rgba: new Uint8Array(4), opacity: 1, visible: true }, projector);
  await frame();
  const { boundsMin, boundsSize, texture } = own.getUniformData()!;
  const [width, height] = [(texture.image as OffscreenCanvas).width, (texture.image as OffscreenCanvas).height];
  const boxes = layers.map((layer) => own.getLayerBounds(layer.id)!);
  own.dispose();
  const s = width / boundsSize[0];
  const target = new OffscreenCanvas(width, height);
  const times: number[] = [];
  let previous: THREE.Texture | null = null;
  for (let i = 0; i < 5; i++) {
    await frame();
    const start = performance.now();
    const context = target.getContext('2d')!;
    context.clearRect(0, 0, width, height);
    boxes.forEach((box, k) => {
      context.globalAlpha = 0.5;
      context.drawImage(canvases[k], (box.boundsMin[0] - boundsMin[0]) * s, (box.boundsMin[1] - boundsMin[1]) * s, box.boundsSize[0] * s, box.boundsSize[1] * s);
    });
    const made = new THREE.CanvasTexture(target as unknown as HTMLCanvasElement);
    made.generateMipmaps = false;
    made.minFilter = THREE.LinearFilter;
    renderer.initTexture(made);
    previous?.dispose();
    previous = made;
    times.push(performance.now() - start);
  }
  previous?.dispose();
  return { perRebuild: median(times) };
}

(window as unknown as { bench: object }).bench = { ours, bare, maxTextureSize: renderer.capabilities.maxTextureSize };
