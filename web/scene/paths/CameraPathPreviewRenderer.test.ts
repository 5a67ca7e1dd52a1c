import { afterEach, describe, expect, it, vi } from 'vitest';
import { CameraPathPreviewRenderer } from './CameraPathPreviewRenderer';
import { cachedKeyframeIconCount, clearKeyframeIconCache, keyframeIcon, NO_ICON_CONTEXT } from './keyframeIcons';

const p = (x: number) => ({ x, y: 10, z: 0 });

// jsdom has no 2D context: a small recording stand-in.
function fakeContext() {
  return {
    beginPath() {},
    arc() {},
    fill() {},
    stroke() {},
    fillText: vi.fn(),
  } as unknown as CanvasRenderingContext2D;
}

afterEach(() => {
  vi.restoreAllMocks();
  clearKeyframeIconCache();
});

describe('CameraPathPreviewRenderer', () => {
  it('shows one icon per keyframe, the line only from two, and shares icons across paths', () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => fakeContext() as never);
    const r = new CameraPathPreviewRenderer();
    r.upsert({ id: 'a', points: [p(0)] });
    expect(r.apercu('a')).toEqual({ icons: 1, line: false });
    r.upsert({ id: 'a', points: [p(0), p(10), p(20)] });
    r.upsert({ id: 'b', points: [p(5), p(6)] });
    expect(r.apercu('a')).toEqual({ icons: 3, line: true });
    expect(cachedKeyframeIconCount()).toBe(3);
    r.remove('a');
    expect(r.apercu('a')).toBeNull();
    r.dispose();
    expect(cachedKeyframeIconCount()).toBe(0);
  });

  it('numbers icons from one and fails plainly without a 2D context', () => {
    const ctx = fakeContext();
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => ctx as never);
    keyframeIcon(4);
    expect((ctx.fillText as ReturnType<typeof vi.fn>).mock.calls[0][0]).toBe('5');
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => null);
    expect(() => keyframeIcon(0)).toThrow(NO_ICON_CONTEXT);
  });

  it('re-makes the icons on a theme change', () => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockImplementation(() => fakeContext() as never);
    const r = new CameraPathPreviewRenderer();
    r.upsert({ id: 'a', points: [p(0), p(1)] });
    const before = keyframeIcon(0);
    r.repeindre();
    expect(keyframeIcon(0)).not.toBe(before);
    r.dispose();
  });
});
