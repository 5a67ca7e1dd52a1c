import { cleanup, render } from '@testing-library/react';
import { createElement, StrictMode } from 'react';
import * as THREE from 'three';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { CONTEXT_LOST_CONSOLE, CONTEXT_LOST_NOTICE } from './contextLostNotice';
import { FRAME_STEPS, type FrameStepName } from './frameSteps';
import { replaceTiming } from './pageTiming';
import { SceneManager } from './SceneManager';
import type { LensPassView } from './modes/realisticView';
import { createDepthScaleRuler, createSeaVolume } from './sea';
import { createUnderwaterLook } from './underwater/realisticParts';
import { installResizeObservers, manualFrames, setClientSize, type FakeRenderer } from './testing/fakeEngine';
import { ViewportCanvas } from './ViewportCanvas';

const made = vi.hoisted(() => ({ renderers: [] as unknown[] }));
vi.mock('./webglRenderer', async () => {
  const { fakeRenderer: make } = await import('./testing/fakeEngine');
  return {
    createWebglRenderer: () => {
      const renderer = make();
      made.renderers.push(renderer);
      return renderer;
    },
  };
});

let frames: ReturnType<typeof manualFrames>;
let resize: ReturnType<typeof installResizeObservers>;
let restoreTiming: () => void;
let container: HTMLElement;

beforeEach(() => {
  made.renderers.length = 0;
  frames = manualFrames(3);
  restoreTiming = replaceTiming(frames.timing);
  resize = installResizeObservers();
  container = document.createElement('div');
  setClientSize(container, 1000, 600);
  document.body.append(container);
});

afterEach(() => {
  cleanup();
  restoreTiming();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
  container.remove();
});

const rendererOf = (manager: SceneManager) => manager.renderer as FakeRenderer;
const sphere = (radius: number) => new THREE.Sphere(new THREE.Vector3(), radius);

describe('SceneManager construction', () => {
  it('sets up camera, renderer and orbit controls as the crew expects them', () => {
    const m = new SceneManager(container);
    expect(m.camera.fov).toBe(50);
    expect([m.camera.near, m.camera.far, m.camera.aspect]).toEqual([0.5, 200_000, 1000 / 600]);
    expect(m.camera.position.distanceTo(new THREE.Vector3(150, 150, 200))).toBeLessThan(1e-9);
    expect(m.controls.target.toArray()).toEqual([0, 0, 0]);
    // The pixel ratio is capped at 2 on a ratio-3 screen.
    expect(m.renderer.getPixelRatio()).toBe(2);
    expect(container.contains(m.renderer.domElement)).toBe(true);
    const c = m.controls;
    expect(c.mouseButtons).toEqual({ LEFT: THREE.MOUSE.ROTATE, MIDDLE: THREE.MOUSE.PAN, RIGHT: THREE.MOUSE.PAN });
    expect([c.enableDamping, c.dampingFactor, c.screenSpacePanning, c.zoomToCursor]).toEqual([true, 0.08, true, true]);
    expect(c.maxPolarAngle).toBeCloseTo(Math.PI / 2 - 0.04, 12);
    expect([c.minDistance, c.maxDistance]).toEqual([0, Infinity]);
    // The headlight rides the camera, so the camera is in the scene.
    expect(m.camera.parent).toBe(m.scene);
    expect(m.headlight.parent).toBe(m.camera);
    expect((m.scene.fog as THREE.Fog).near).toBe(800);
    expect((m.scene.fog as THREE.Fog).far).toBe(30_000);
    m.dispose();
  });

  it('falls back to an aspect of 1 in a container of zero height', () => {
    setClientSize(container, 800, 0);
    const m = new SceneManager(container);
    expect(m.camera.aspect).toBe(1);
    m.dispose();
  });

  it('remembers each light mode its own intensity', () => {
    const m = new SceneManager(container);
    m.setLightMode('fixed');
    m.setHeadlightIntensity(8);
    expect([m.headlight.intensity, m.fixedLight.intensity]).toEqual([0, 1.1]);
    m.setLightMode('headlight');
    expect([m.headlight.intensity, m.fixedLight.intensity]).toEqual([8, 0]);
    m.setFixedLightAngles(90, 0);
    expect(m.fixedLight.position.x).toBeCloseTo(10_000, 6);
    expect(m.fixedLight.position.y).toBeCloseTo(0, 6);
    m.dispose();
  });
});

describe('SceneManager view', () => {
  it('grows the far plane as the camera backs off and keeps it when it returns', () => {
    const m = new SceneManager(container);
    m.sceneSphere = () => sphere(50_000);
    m.camera.position.set(0, 100_000, 0);
    m.updateFog(0, true);
    expect(m.camera.far).toBeCloseTo(300_000, 6);
    m.camera.position.set(0, 1000, 0);
    m.updateFog(1000, true);
    expect(m.camera.far).toBeCloseTo(300_000, 6);
    // Dark background: near max(d − 1.5R, 1), far d + 3R.
    expect([(m.scene.fog as THREE.Fog).near, (m.scene.fog as THREE.Fog).far]).toEqual([1, 151_000]);
    m.dispose();
  });

  it('recomputes the fog and the inks at once on a light background', () => {
    const m = new SceneManager(container);
    const gridInk = vi.spyOn(m.drawn.grille, 'setEncre');
    m.sceneSphere = () => sphere(100);
    m.camera.position.set(0, 1000, 0);
    m.setBackgroundColor(0xf6f6f8);
    expect(m.fondClair).toBe(true);
    expect(gridInk).toHaveBeenLastCalledWith(0x101015);
    expect((m.scene.fog as THREE.Fog).near).toBeCloseTo(0.9 * 1300, 9);
    expect((m.scene.fog as THREE.Fog).far).toBeCloseTo(2.2 * 1300, 9);
    m.dispose();
  });

  it('leaves the fog and far plane alone in an empty scene', () => {
    const m = new SceneManager(container);
    m.camera.position.set(0, 900_000, 0);
    m.updateFog(0, true);
    expect([m.camera.far, (m.scene.fog as THREE.Fog).near, (m.scene.fog as THREE.Fog).far]).toEqual([200_000, 800, 30_000]);
    m.dispose();
  });

  it('centres the picture on the free area and clears the offset without panels', () => {
    const m = new SceneManager(container);
    resize.report();
    m.setOcclusion(300, -20);
    expect(m.camera.view).toMatchObject({ enabled: true, offsetX: -150, offsetY: 0, fullWidth: 1000, fullHeight: 600 });
    m.setOcclusion(0, 0);
    expect(m.camera.view?.enabled ?? false).toBe(false);
    m.dispose();
  });

  it('records a zero size and changes nothing else', () => {
    const m = new SceneManager(container);
    resize.report();
    m.setOcclusion(300, 0);
    const renderer = rendererOf(m);
    const before = { aspect: m.camera.aspect, projection: m.camera.projectionMatrix.clone(), calls: renderer.setSize.mock.calls.length };
    setClientSize(container, 0, 600);
    resize.report();
    expect(m.tailleVue).toEqual({ l: 0, h: 600 });
    expect(m.camera.aspect).toBe(before.aspect);
    expect(m.camera.projectionMatrix.equals(before.projection)).toBe(true);
    expect(m.camera.view?.offsetX).toBe(-150);
    expect(renderer.setSize.mock.calls.length).toBe(before.calls);
    m.dispose();
  });
});

describe('SceneManager frame loop', () => {
  const bodies = FRAME_STEPS.filter((s) => !('own' in s)).map((s) => s.name as FrameStepName);

  it('runs every step in order each frame and asks for the next', () => {
    const m = new SceneManager(container);
    const ran: string[] = [];
    for (const name of bodies) m.frameSteps.define(name, () => ran.push(name));
    frames.frame(200);
    expect(ran).toEqual(bodies);
    expect(frames.pending()).toBe(1);
    m.dispose();
  });

  it('skips only the draw during a warm-up pass', async () => {
    const m = new SceneManager(container);
    const renderer = rendererOf(m);
    let compiled = () => {};
    renderer.compileAsync.mockImplementation(() => new Promise<void>((resolve) => (compiled = resolve)) as never);
    frames.frame();
    expect(renderer.render).toHaveBeenCalledTimes(1);
    const vehicles = vi.fn();
    m.frameSteps.define('vehicles', vehicles);
    const pass = m.prechauffer();
    await Promise.resolve();
    await Promise.resolve();
    expect(m.warmUp.rendusSuspendus).toBe(1);
    frames.frame();
    frames.frame();
    expect(renderer.render).toHaveBeenCalledTimes(1);
    expect(vehicles).toHaveBeenCalledTimes(2);
    compiled();
    await pass;
    frames.frame();
    expect(renderer.render).toHaveBeenCalledTimes(2);
    m.dispose();
  });

  it('keeps the picture for one frame when asked, however often, and draws the next with the new offset', () => {
    const m = new SceneManager(container);
    resize.report();
    const renderer = rendererOf(m);
    const vehicles = vi.fn();
    m.frameSteps.define('vehicles', vehicles);
    frames.frame();
    expect(renderer.render).toHaveBeenCalledTimes(1);

    m.holdNextDraw();
    m.holdNextDraw();
    frames.frame();
    expect([renderer.render.mock.calls.length, vehicles.mock.calls.length]).toEqual([1, 2]);
    // The panel is laid out in the held frame; the offset it leads to is drawn in the next.
    m.setOcclusion(0, 320);
    frames.frame();
    expect(renderer.render).toHaveBeenCalledTimes(2);
    expect(m.camera.view).toMatchObject({ enabled: true, offsetX: 160 });
    frames.frame();
    expect(renderer.render).toHaveBeenCalledTimes(3);
    m.dispose();
  });

  it('keeps the frames coming when a step throws, with one console line in ten frames', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const m = new SceneManager(container);
    m.frameSteps.define('ghosts', () => {
      throw new Error('ghost model missing');
    });
    for (let i = 0; i < 10; i++) frames.frame();
    expect(rendererOf(m).render).toHaveBeenCalledTimes(10);
    expect(frames.pending()).toBe(1);
    expect(error).toHaveBeenCalledTimes(1);
    m.dispose();
  });

  it('averages the frame rate over at least 500 ms', () => {
    const m = new SceneManager(container);
    for (let i = 0; i < 30; i++) frames.frame(20);
    expect(m.stats.fps).toBe(50);
    expect(m.stats.frameTimeMs).toBe(20);
    m.dispose();
  });
});

describe('SceneManager life', () => {
  it('stops on a lost context, tells the crew, and still frees everything later', () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    const m = new SceneManager(container);
    const lost = new Event('webglcontextlost', { cancelable: true });
    m.renderer.domElement.dispatchEvent(lost);
    expect(lost.defaultPrevented).toBe(true);
    expect(error).toHaveBeenCalledWith(CONTEXT_LOST_CONSOLE);
    expect(container.querySelector('.vue-perdue')?.textContent).toBe(CONTEXT_LOST_NOTICE);
    frames.frame();
    expect(frames.pending()).toBe(0);
    expect(rendererOf(m).render).not.toHaveBeenCalled();
    m.dispose();
    expect(container.children).toHaveLength(0);
    expect(rendererOf(m).forceContextLoss).toHaveBeenCalledTimes(1);
  });

  it('disposes once: observer off, no frame pending, context dropped, canvas gone', () => {
    const m = new SceneManager(container);
    expect(resize.observing()).toBe(1);
    m.dispose();
    m.dispose();
    const renderer = rendererOf(m);
    expect(resize.observing()).toBe(0);
    expect(frames.pending()).toBe(0);
    expect([renderer.dispose.mock.calls.length, renderer.forceContextLoss.mock.calls.length]).toEqual([1, 1]);
    expect(container.children).toHaveLength(0);
    expect(m.transformControls.getHelper().parent).toBeNull();
  });

  it('stops with no frame pending when a step disposes the scene', () => {
    const m = new SceneManager(container);
    m.frameSteps.define('cameraPath', () => m.dispose());
    frames.frame();
    expect(frames.pending()).toBe(0);
  });

  it('under StrictMode makes one manager per mount and disposes each', () => {
    const ready: SceneManager[] = [];
    const view = render(createElement(StrictMode, null, createElement(ViewportCanvas, { onReady: (m) => ready.push(m) })));
    const element = view.container.querySelector('.viewport-canvas')!;
    expect(ready.length).toBeGreaterThanOrEqual(1);
    const live = ready.filter((m) => !m.fermee);
    expect(live).toHaveLength(1);
    // The view's canvas, and the discs' over it.
    expect([...element.querySelectorAll('canvas')].map((c) => c.className)).toEqual(['', 'poi-grappes']);
    const disposing = vi.spyOn(live[0], 'dispose');
    view.unmount();
    expect(disposing).toHaveBeenCalledTimes(1);
    expect(ready.every((m) => m.fermee)).toBe(true);
    expect(made.renderers.every((r) => (r as FakeRenderer).forceContextLoss.mock.calls.length === 1)).toBe(true);
  });
});

describe('the scene layers', () => {
  it('start with neutral answers and leave the scene on disposal', () => {
    const m = new SceneManager(container);
    const r = m.drawn;
    expect(r.grille.getCote()).toBe(1600);
    expect(r.grille.mesh.visible).toBe(false);
    expect(r.measurements.measurementRenderer.hasLabels()).toBe(false);
    expect(r.measurements.zonesEtiquettes.lire(0)).toEqual([]);
    expect(createSeaVolume().getSeaLevel()).toBe(0);
    const ruler = createDepthScaleRuler();
    ruler.setVisible(false);
    expect(ruler.visible).toBe(false);
    const groups = [r.vehicleFleet, r.measurements.measurementRenderer, r.fantomeRenderer, r.chutes].map((x) => x.group);
    for (const group of groups) {
      expect(group.parent).toBe(m.scene);
      expect(group.children).toHaveLength(0);
    }
    m.dispose();
    for (const group of [...groups, r.grille.mesh]) expect(group.parent).toBeNull();
    expect(m.layers.ids).toEqual([]);
  });
});

describe('a feature with no layer yet', () => {
  const origin = { lon: 0, lat: 0, elevation: 0 };
  const player = { isPlaying: () => true, getElapsedMs: () => 0, checkEndOfPlayback: vi.fn(), getPose: () => null };
  const cast = { id: 'c', latitude: 0, longitude: 0, visible: true, samples: [], kind: 'ctd' };
  // Each call of the feature's facade, and what it answers while nothing draws it.
  const calls: [string, (m: SceneManager) => unknown, unknown][] = [
    ['setVectorLayer', (m) => m.setVectorLayer({ id: 'v', geometryType: 'point', parts: [], color: '#e8b83c', opacity: 1, visible: true }, 'site'), undefined],
    ['setVectorLayerVisible', (m) => m.setVectorLayerVisible('v', false), undefined],
    ['setVectorLayerOpacity', (m) => m.setVectorLayerOpacity('v', 0.5), undefined],
    ['setVectorLayerColor', (m) => m.setVectorLayerColor('v', '#00ff00'), undefined],
    ['removeVectorLayer', (m) => m.removeVectorLayer('v'), undefined],
    ['getVectorHoverInfo', (m) => m.getVectorHoverInfo(), null],
    ['upsertModelInstance', (m) => m.upsertModelInstance({ id: 'i' }, 'site'), undefined],
    ['setSelectedModel', (m) => m.setSelectedModel('i'), undefined],
    ['setModelLayerVisible', (m) => m.setModelLayerVisible(false), undefined],
    ['focusModel', (m) => m.focusModel('i'), undefined],
    ['removeModelInstance', (m) => m.removeModelInstance('i'), undefined],
    ['upsertCtdCastMarker', (m) => m.upsertCtdCastMarker(cast, 'site'), undefined],
    ['setSelectedCtdCast', (m) => m.setSelectedCtdCast('c'), undefined],
    ['setCtdCastLayerVisible', (m) => m.setCtdCastLayerVisible(false), undefined],
    ['setCtdColorParameter', (m) => m.setCtdColorParameter('temperature'), undefined],
    ['setCtdShowQcFlagged', (m) => m.setCtdShowQcFlagged(true), undefined],
    ['focusCtdCast', (m) => m.focusCtdCast('c'), undefined],
    ['getCtdHoverInfo', (m) => m.getCtdHoverInfo(), null],
    ['removeCtdCastMarker', (m) => m.removeCtdCastMarker('c'), undefined],
    ['setCurrentPlayback', (m) => m.setCurrentPlayback('c', 0, 0, 'site', {}, player, 0), true],
    ['setCurrentPlaybackPvdVisible', (m) => m.setCurrentPlaybackPvdVisible(true), undefined],
    ['clearCurrentPlayback', (m) => m.clearCurrentPlayback(), undefined],
    ['setActiveWaveOverlay', (m) => m.setActiveWaveOverlay('site', {}), true],
    ['setActiveWaveTimelinePlayer', (m) => m.setActiveWaveTimelinePlayer({ ...player, getFramePairAt: () => null }), undefined],
    ['setWaveOverlayValueRange', (m) => m.setWaveOverlayValueRange(0, 4), undefined],
    ['setWaveOverlayDisplacementScale', (m) => m.setWaveOverlayDisplacementScale(2), undefined],
    ['setWaveOverlayOpacity', (m) => m.setWaveOverlayOpacity(0.5), undefined],
    ['setWaveOverlayVisible', (m) => m.setWaveOverlayVisible(true), undefined],
    ['setWaveOverlayRealisticMode', (m) => m.setWaveOverlayRealisticMode(true), undefined],
    ['setWaveOverlayFftExaggeration', (m) => m.setWaveOverlayFftExaggeration(3), undefined],
    ['setWaveOverlayContours', (m) => m.setWaveOverlayContours(true, 0.5), undefined],
    ['clearWaveOverlay', (m) => m.clearWaveOverlay(), undefined],
  ];

  it('answers as its feature says, draws nothing and leaves the camera where it was', async () => {
    const { formulaTerrain } = await import('./terrain/testing/formulaTerrain');
    const m = new SceneManager(container);
    m.addLayer('site', formulaTerrain(9, 9, () => -50, 10), origin);
    const error = vi.spyOn(console, 'error');
    const before = { children: m.scene.children.length, camera: m.camera.position.clone(), target: m.controls.target.clone() };
    for (const [name, call, answer] of calls) {
      expect({ name, answer: call(m) }).toEqual({ name, answer });
      frames.frame();
    }
    expect(m.scene.children.length).toBe(before.children);
    // No focus moved the camera (the orbit's damping alone stirs the last digits).
    expect(m.camera.position.distanceTo(before.camera)).toBeLessThan(1e-6);
    expect(m.controls.target.distanceTo(before.target)).toBeLessThan(1e-6);
    expect(error).not.toHaveBeenCalled();
    m.dispose();
  });
});

describe('realistic view in the frame', () => {
  function underwater() {
    const m = new SceneManager(container);
    const look = createUnderwaterLook({ scene: m.scene, camera: m.camera, headlight: m.headlight, hemisphere: m.hemisphereLight, setGrain: () => {} });
    const lens: LensPassView = { mesurer: vi.fn(), rendre: vi.fn(), regler: vi.fn(), detruire: vi.fn() };
    m.abysse.look = look;
    m.abysse.pass = lens;
    m.passeAbysse = lens;
    return { m, look, lens };
  }

  it('keeps the water colours through a theme change and shows the new theme on leaving', () => {
    const { m, look } = underwater();
    look.activer();
    const water = (m.scene.background as THREE.Color).getHex();
    m.setBackgroundColor(0xf4f5f7);
    expect((m.scene.background as THREE.Color).getHex()).toBe(water);
    expect((m.scene.fog as THREE.FogExp2).isFogExp2).toBe(true);
    look.desactiver();
    expect((m.scene.background as THREE.Color).getHex()).toBe(0xf4f5f7);
    expect(m.linearFog!.color.getHex()).toBe(0xf4f5f7);
    m.dispose();
  });

  it('draws through the lens and animates the look only while it is active', () => {
    const { m, look, lens } = underwater();
    const animer = vi.spyOn(look, 'majAnimation');
    frames.frame();
    expect(lens.rendre).not.toHaveBeenCalled();
    expect(animer).not.toHaveBeenCalled();
    look.activer();
    m.camera.position.set(0, -45, 0);
    frames.frame(250);
    expect(lens.rendre).toHaveBeenCalledTimes(1);
    expect(animer).toHaveBeenCalledTimes(1);
    look.desactiver();
    const draws = rendererOf(m).render.mock.calls.length;
    frames.frame();
    expect(lens.rendre).toHaveBeenCalledTimes(1);
    expect(rendererOf(m).render.mock.calls.length).toBe(draws + 1);
    m.dispose();
    expect(lens.detruire).toHaveBeenCalledTimes(1);
    expect(m.abysse.look).toBeNull();
  });
});
