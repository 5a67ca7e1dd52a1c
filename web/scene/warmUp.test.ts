import { describe, expect, it, vi } from 'vitest';
import * as THREE from 'three';
import { ShaderWarmUp, type WarmUpHost } from './warmUp';

function setUp(textures: THREE.Texture[] = []) {
  const frames: (() => void)[] = [];
  const compiles: { resolve: () => void; reject: (e: unknown) => void }[] = [];
  const timers: (() => void)[] = [];
  let disposed = false;
  const host: WarmUpHost = {
    compile: () => new Promise<void>((resolve, reject) => compiles.push({ resolve, reject })),
    texturesToUpload: () => [...textures],
    upload: vi.fn(),
    nextFrame: () => new Promise<void>((resolve) => frames.push(resolve)),
    wait: () => {
      let fire = () => {};
      const done = new Promise<void>((resolve) => (fire = resolve));
      timers.push(() => fire());
      return { done, cancel: vi.fn() };
    },
    isDisposed: () => disposed,
    warn: vi.fn(),
  };
  const warmUp = new ShaderWarmUp(host);
  const settle = () => new Promise((resolve) => setTimeout(resolve, 0));
  return {
    warmUp,
    host,
    compiles,
    timers,
    settle,
    dispose: () => {
      disposed = true;
    },
    async frame() {
      frames.splice(0).forEach((resolve) => resolve());
      await settle();
    },
  };
}

describe('ShaderWarmUp', () => {
  it('merges requests made in one task into one pass', async () => {
    const t = setUp();
    t.warmUp.demanderPrechauffage();
    t.warmUp.demanderPrechauffage();
    expect(t.warmUp.prechauffageDemande).toBe(true);
    await t.settle();
    expect(t.compiles).toHaveLength(1);
    expect(t.warmUp.rendusSuspendus).toBe(1);
    t.compiles[0].resolve();
    await t.settle();
    expect(t.warmUp.rendusSuspendus).toBe(0);
    expect(t.warmUp.prechauffage).toBeNull();
  });

  it('starts a pass asked for during another only when the first ends', async () => {
    const t = setUp();
    const first = t.warmUp.prechauffer();
    await t.settle();
    const second = t.warmUp.prechauffer();
    await t.settle();
    expect(t.compiles).toHaveLength(1);
    t.compiles[0].resolve();
    await first;
    await t.settle();
    expect(t.compiles).toHaveLength(2);
    expect(t.warmUp.rendusSuspendus).toBe(1);
    t.compiles[1].resolve();
    await second;
    expect(t.warmUp.rendusSuspendus).toBe(0);
  });

  it('warns on a failed compile, still uploads, and lowers the counter', async () => {
    const t = setUp([new THREE.Texture()]);
    const pass = t.warmUp.prechauffer();
    await t.settle();
    t.compiles[0].reject(new Error('bad shader'));
    await t.settle();
    expect(t.host.warn).toHaveBeenCalledWith('Shader warm-up failed -- the scene will compile on first draw.', new Error('bad shader'));
    await t.frame();
    await expect(pass).resolves.toBeUndefined();
    expect(t.host.upload).toHaveBeenCalledTimes(1);
    expect(t.warmUp.rendusSuspendus).toBe(0);
  });

  it('goes on after 3000 ms without waiting for a slow compile', async () => {
    const t = setUp();
    const pass = t.warmUp.prechauffer();
    await t.settle();
    t.timers[0]();
    await expect(pass).resolves.toBeUndefined();
    expect(t.warmUp.rendusSuspendus).toBe(0);
  });

  it('uploads two textures per frame and stops when disposed', async () => {
    const textures = Array.from({ length: 5 }, () => new THREE.Texture());
    const t = setUp(textures);
    const pass = t.warmUp.prechauffer();
    await t.settle();
    t.compiles[0].resolve();
    await t.settle();
    expect(t.host.upload).toHaveBeenCalledTimes(0);
    await t.frame();
    expect(t.host.upload).toHaveBeenCalledTimes(2);
    t.dispose();
    await t.frame();
    await pass;
    expect(t.host.upload).toHaveBeenCalledTimes(2);
    expect(t.warmUp.rendusSuspendus).toBe(0);
    // Nothing more starts once disposed.
    t.warmUp.demanderPrechauffage();
    await t.warmUp.prechauffer();
    expect(t.compiles).toHaveLength(1);
  });

  it('skips a texture that left the scene before its turn, so a removed layer stays freed', async () => {
    const textures = Array.from({ length: 4 }, () => new THREE.Texture());
    const t = setUp(textures);
    const pass = t.warmUp.prechauffer();
    await t.settle();
    t.compiles[0].resolve();
    await t.settle();
    await t.frame();
    expect(t.host.upload).toHaveBeenCalledTimes(2);
    // The layer holding the last two textures is removed (and its textures disposed) between frames.
    textures.splice(2, 2);
    await t.frame();
    await pass;
    expect(t.host.upload).toHaveBeenCalledTimes(2);
  });
});
