import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { replaceTiming } from '../pageTiming';
import { SceneManager } from '../SceneManager';
import { installResizeObservers, manualFrames, setClientSize, type FakeRenderer } from '../testing/fakeEngine';
import { NO_2D_CONTEXT } from './capturePng';
import { DRAWING_HOLD_LIMIT_MS } from './drawingHold';
import { NO_IMAGE_DATA } from './encodePng';
import { FRAME_CLOSED, THUMBNAIL_CLOSED } from './sceneCaptures';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: fakeRenderer };
});

let restoreTiming: () => void;
let resize: ReturnType<typeof installResizeObservers>;
let container: HTMLElement;
let drawImage: ReturnType<typeof vi.fn>;
let setTransform: ReturnType<typeof vi.fn>;
let blob: Blob | null;

beforeEach(() => {
  restoreTiming = replaceTiming(manualFrames(2).timing);
  resize = installResizeObservers();
  container = document.createElement('div');
  setClientSize(container, 1200, 750);
  document.body.append(container);
  drawImage = vi.fn();
  // jsdom's Blob cannot read itself back.
  blob = { size: 4, arrayBuffer: async () => new Uint8Array([0x89, 0x50, 0x4e, 0x47]).buffer } as Blob;
  setTransform = vi.fn();
  const context = (canvas: HTMLCanvasElement) => ({
    canvas,
    drawImage,
    setTransform,
    save() {},
    restore() {},
    strokeText() {},
    fillText() {},
    createImageData: (w: number, h: number) => ({ width: w, height: h, data: new Uint8ClampedArray(w * h * 4) }),
    putImageData() {},
  });
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(function (this: HTMLCanvasElement, kind: string) {
    return (kind === '2d' ? context(this) : null) as never;
  } as never);
  vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((done: BlobCallback) => done(blob));
});

afterEach(() => {
  restoreTiming();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  container.remove();
});

function lightScene() {
  const m = new SceneManager(container);
  resize.report();
  m.sceneSphere = () => new THREE.Sphere(new THREE.Vector3(), 1000);
  m.setBackgroundColor(0xf6f6f8);
  return m;
}

const lookOf = (m: SceneManager) => ({
  background: (m.scene.background as THREE.Color).getHex(),
  fog: [(m.scene.fog as THREE.Fog).color.getHex(), (m.scene.fog as THREE.Fog).near, (m.scene.fog as THREE.Fog).far],
  lights: [m.hemisphereLight.intensity, m.headlight.intensity, m.fixedLight.intensity],
});

describe('captureThumbnail', () => {
  it('renders in the dark bright look, scaled down, and puts the live look back', async () => {
    const m = lightScene();
    m.setOcclusion(300, 0);
    const renderer = m.renderer as FakeRenderer;
    const before = lookOf(m);
    let during: ReturnType<typeof lookOf> | null = null;
    let offsetDuring: boolean | undefined;
    let targetDuring: THREE.WebGLRenderTarget | null = null;
    renderer.render.mockImplementationOnce(() => {
      during = lookOf(m);
      offsetDuring = m.camera.view?.enabled;
      targetDuring = renderer.getRenderTarget();
    });
    const bytes = await m.captureThumbnail();
    expect([...bytes]).toEqual([0x89, 0x50, 0x4e, 0x47]);
    const d = m.camera.position.distanceTo(m.controls.target);
    expect(during).toEqual({
      background: 0x0b0d11,
      fog: [0x0b0d11, Math.max(d - 1500, 1), d + 3000],
      lights: [3.6, 5, 0],
    });
    expect(offsetDuring).toBe(false);
    expect(lookOf(m)).toEqual(before);
    expect(m.camera.view?.enabled).toBe(true);
    // Off screen at the drawing buffer's size, read back, and the canvas current again.
    const target = targetDuring as THREE.WebGLRenderTarget | null;
    expect([target?.width, target?.height]).toEqual([2400, 1500]);
    expect(renderer.readRenderTargetPixels).toHaveBeenCalledWith(target, 0, 0, 2400, 1500, expect.any(Uint8ClampedArray));
    expect(renderer.getRenderTarget()).toBeNull();
    // 2400 drawing-buffer pixels scaled to 480, the rows WebGL reads bottom-up turned upright.
    const [source, ...rect] = drawImage.mock.calls[0];
    expect(source).not.toBe(renderer.domElement);
    expect(rect).toEqual([0, 0, 2400, 1500, 0, 0, 480, 300]);
    expect(setTransform).toHaveBeenCalledWith(1, 0, 0, -1, 0, 300);
    m.dispose();
  });

  it('puts everything back when the render throws', async () => {
    const m = lightScene();
    m.setLightMode('fixed');
    const before = lookOf(m);
    (m.renderer as FakeRenderer).render.mockImplementation(() => {
      throw new Error('render failed');
    });
    await expect(m.captureThumbnail(1600)).rejects.toThrow('render failed');
    expect(lookOf(m)).toEqual(before);
    expect(m.renderer.getRenderTarget()).toBeNull();
    m.dispose();
  });

  it('refuses once the view is closed, also when closed during the warm-up wait', async () => {
    const m = lightScene();
    (m.renderer as FakeRenderer).compileAsync.mockImplementation(() => new Promise(() => {}) as never);
    void m.prechauffer();
    const thumbnail = m.captureThumbnail();
    await Promise.resolve();
    m.dispose();
    await expect(thumbnail).rejects.toThrow(THUMBNAIL_CLOSED);
    await expect(m.captureThumbnail()).rejects.toThrow(THUMBNAIL_CLOSED);
  });

  it('refuses after a lost context', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const m = lightScene();
    m.renderer.domElement.dispatchEvent(new Event('webglcontextlost', { cancelable: true }));
    await expect(m.captureThumbnail()).rejects.toThrow(THUMBNAIL_CLOSED);
    await expect(m.captureFullFrame(['a'])).rejects.toThrow(FRAME_CLOSED);
    m.dispose();
  });
});

describe('captureFullFrame', () => {
  it('copies the centred 16:9 crop at drawing-buffer size', async () => {
    const m = lightScene();
    await m.captureFullFrame([]);
    // 2400 × 1500 → 2400 × 1350, 75 px off the top and bottom.
    expect(drawImage).toHaveBeenCalledWith(m.renderer.domElement, 0, 75, 2400, 1350, 0, 0, 2400, 1350);
    m.dispose();
  });

  it.each([
    ['no 2D context', () => vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null), NO_2D_CONTEXT],
    ['an empty encoding', () => (blob = null), NO_IMAGE_DATA],
    ['a closed view', () => null, FRAME_CLOSED],
  ])('rejects on %s', async (name, arrange, text) => {
    const m = lightScene();
    arrange();
    if (name === 'a closed view') m.dispose();
    await expect(m.captureFullFrame(['line'])).rejects.toThrow(text);
    m.dispose();
  });
});

describe('the loop while a capture is encoded', () => {
  let frames: ReturnType<typeof manualFrames>;
  let answer: BlobCallback | null;

  beforeEach(() => {
    frames = manualFrames(2);
    replaceTiming(frames.timing);
    answer = null;
    vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((done: BlobCallback) => {
      answer = done;
    });
  });

  afterEach(() => {
    vi.useRealTimers();
  });

  /** Runs one loop frame; whether it drew. */
  function drew(m: SceneManager): boolean {
    const render = (m.renderer as FakeRenderer).render;
    render.mockClear();
    frames.frame();
    return render.mock.calls.length > 0;
  }

  it.each([
    ['its bytes are read', () => answer!(blob), null],
    ['the encoding is empty', () => answer!(null), NO_IMAGE_DATA],
  ])('a full frame keeps the loop from drawing until %s, then it draws again', async (_, end, rejection) => {
    const m = lightScene();
    const capture = m.captureFullFrame(['line']);
    expect([drew(m), drew(m)]).toEqual([false, false]);
    expect(frames.pending()).toBe(1);
    end();
    if (rejection) await expect(capture).rejects.toThrow(rejection);
    else await capture;
    expect(drew(m)).toBe(true);
    m.dispose();
  });

  it('draws again at once when the capture render throws', async () => {
    const m = lightScene();
    (m.renderer as FakeRenderer).render.mockImplementationOnce(() => {
      throw new Error('render failed');
    });
    await expect(m.captureFullFrame(['line'])).rejects.toThrow('render failed');
    expect(drew(m)).toBe(true);
    m.dispose();
  });

  it('keeps the loop from drawing until the last of two overlapping captures is read', async () => {
    const answers: BlobCallback[] = [];
    vi.spyOn(HTMLCanvasElement.prototype, 'toBlob').mockImplementation((done: BlobCallback) => answers.push(done));
    const m = lightScene();
    const first = m.captureFullFrame(['one']);
    const second = m.captureFullFrame(['two']);
    answers[0](blob);
    await first;
    expect(drew(m)).toBe(false);
    answers[1](blob);
    await second;
    expect(drew(m)).toBe(true);
    m.dispose();
  });

  it('leaves a view closed during the encoding stopped', async () => {
    const m = lightScene();
    const capture = m.captureFullFrame(['line']);
    m.dispose();
    answer!(blob);
    await capture;
    expect(frames.pending()).toBe(0);
  });

  it('draws again after the hold limit when the encoding never answers', async () => {
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const m = lightScene();
    void m.captureFullFrame(['line']);
    expect(drew(m)).toBe(false);
    vi.advanceTimersByTime(DRAWING_HOLD_LIMIT_MS);
    expect(drew(m)).toBe(true);
    m.dispose();
  });

  it.each([
    ['a thumbnail, in its own look', (m: SceneManager) => m.captureThumbnail()],
    ['a full frame beside a panel, without the view offset', (m: SceneManager) => (m.setOcclusion(300, 0), m.captureFullFrame(['line']))],
  ])('renders %s off screen and keeps the loop from drawing until its bytes are read', async (_, take) => {
    const m = lightScene();
    const renderer = m.renderer as FakeRenderer;
    const targets: (THREE.WebGLRenderTarget | null)[] = [];
    renderer.render.mockImplementation(() => targets.push(renderer.getRenderTarget()));
    const capture = take(m);
    await vi.waitFor(() => expect(answer).not.toBeNull(), { timeout: 10_000 });
    // The canvas keeps the live picture, and no frame delays the bytes.
    expect(targets).toEqual([expect.any(THREE.WebGLRenderTarget)]);
    expect([drew(m), drew(m)]).toEqual([false, false]);
    answer!(blob);
    await capture;
    expect(drew(m)).toBe(true);
    m.dispose();
  });
});
