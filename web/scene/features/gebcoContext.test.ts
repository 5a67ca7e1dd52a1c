import { describe, expect, it, vi } from 'vitest';
import type { GebcoContextMesh } from '../../terrain';
import { ORIGIN, sceneHarness, slope } from './testing/sceneHarness';

vi.mock('../webglRenderer', async () => {
  const { fakeRenderer } = await import('../testing/fakeEngine');
  return { createWebglRenderer: () => fakeRenderer() };
});

const scene = sceneHarness();

/** An n × n context grid 100 m apart around the origin, height −800 + x/100. */
function contextMesh(n: number): GebcoContextMesh {
  const positions = new Float32Array(n * n * 3);
  const elevations = new Float32Array(n * n);
  for (let r = 0; r < n; r++)
    for (let c = 0; c < n; c++) {
      const i = r * n + c;
      const x = (c - n / 2) * 100;
      const z = (r - n / 2) * 100;
      elevations[i] = -800 + x / 100;
      positions.set([x, elevations[i], z], i * 3);
    }
  const indices = new Uint32Array((n - 1) * (n - 1) * 6);
  let k = 0;
  for (let r = 0; r < n - 1; r++)
    for (let c = 0; c < n - 1; c++) {
      const a = r * n + c;
      indices.set([a, a + n, a + 1, a + 1, a + n, a + n + 1], k);
      k += 6;
    }
  return { positions, elevations, edgeFade: new Float32Array(n * n).fill(1), indices, triangleCount: indices.length / 3 };
}

const empty: GebcoContextMesh = {
  positions: new Float32Array(0),
  elevations: new Float32Array(0),
  edgeFade: new Float32Array(0),
  indices: new Uint32Array(0),
  triangleCount: 0,
};
const range = { min: -900, max: -700 };
const exaggerationOf = (m: { gebcoContext: { layer: { material: { terrainUniforms: { verticalExaggeration: { value: number } } } } | null } }) =>
  m.gebcoContext.layer!.material.terrainUniforms.verticalExaggeration.value;

function contextScene() {
  const m = scene.make();
  m.addLayer('site', slope, ORIGIN);
  m.addLayer('other', slope, ORIGIN);
  const warmUps = vi.spyOn(m.warmUp, 'demanderPrechauffage');
  return { m, warmUps };
}

describe('the surrounding seabed', () => {
  it('is made once with one warm-up; an empty mesh keeps the surface and shows nothing', () => {
    const { m, warmUps } = contextScene();
    m.setGebcoReferenceLayer('site');
    m.setGebcoContextMesh(empty, range);
    const layer = m.gebcoContext.layer!;
    expect(layer.group.parent).toBe(m.scene);
    expect(layer.group.children).toHaveLength(0);
    expect(warmUps).toHaveBeenCalledTimes(1);
    m.setGebcoContextMesh(contextMesh(20), { min: -850, max: -750 });
    expect(m.gebcoContext.layer).toBe(layer);
    expect(layer.group.children).toHaveLength(1);
    expect(layer.material.terrainUniforms.elevationMin.value).toBe(-850);
    expect(warmUps).toHaveBeenCalledTimes(1);
  });

  it('follows its reference layer only: exaggeration, palette and inversion', () => {
    const { m } = contextScene();
    m.setLayerExaggeration('site', 2);
    m.setLayerInvertRamp('site', true);
    m.setGebcoReferenceLayer('site');
    m.setGebcoContextMesh(contextMesh(10), range);
    const material = m.gebcoContext.layer!.material;
    expect(exaggerationOf(m)).toBe(2);
    expect(material.terrainUniforms.invertRamp.value).toBe(true);
    const palette = vi.spyOn(material, 'setElevationPalette');
    m.setLayerExaggeration('other', 5);
    m.setLayerPalette('other', 'classic');
    expect([exaggerationOf(m), palette.mock.calls.length]).toEqual([2, 0]);
    m.setLayerExaggeration('site', 3);
    m.setLayerPalette('site', 'classic');
    expect(exaggerationOf(m)).toBe(3);
    expect(palette).toHaveBeenLastCalledWith('classic');
    m.setGebcoReferenceLayer(null);
    expect(exaggerationOf(m)).toBe(1);
  });

  it('goes with its reference layer, not with another', () => {
    const { m } = contextScene();
    m.setGebcoReferenceLayer('site');
    m.setGebcoContextMesh(contextMesh(10), range);
    const group = m.gebcoContext.layer!.group;
    m.removeLayer('other');
    expect(group.parent).toBe(m.scene);
    m.removeLayer('site');
    expect(m.gebcoContext.layer).toBeNull();
    expect(group.parent).toBeNull();
  });

  it('answers height probes for its reference layer, before and after its ray trees are built', async () => {
    const { m } = contextScene();
    m.setGebcoReferenceLayer('site');
    m.setGebcoContextMesh(contextMesh(30), range);
    const want = -800 + 1234 / 100;
    expect(m.gebcoContext.rays!.pendingBands).toBe(1);
    expect(m.sampleContextElevation('site', 1234, -567)).toBeCloseTo(want, 3);
    await vi.waitFor(() => expect(m.gebcoContext.rays!.pendingBands).toBe(0), { timeout: 10_000 });
    expect(m.sampleContextElevation('site', 1234, -567)).toBeCloseTo(want, 3);
    expect(m.sampleContextElevation('other', 1234, -567)).toBeNull();
    // Off the survey the terrain probe falls back to the context surface.
    expect(m.sonderRelief(-1000, 1000)).toBeCloseTo(-800 - 10, 3);
    // A hidden surface is no fallback, but profiles still read it.
    m.setGebcoContextVisible(false);
    expect(m.sonderRelief(-1000, 1000)).toBeNull();
    expect(m.sampleContextElevation('site', 1234, -567)).toBeCloseTo(want, 3);
    m.clearGebcoContext();
    expect(m.sampleContextElevation('site', 1234, -567)).toBeNull();
  });

  it('forwards colour mode and opacity, and does nothing before it exists', () => {
    const { m } = contextScene();
    m.setGebcoOpacity(0.3);
    m.setGebcoColorMode('elevation');
    m.setGebcoContextVisible(false);
    expect(m.gebcoContext.layer).toBeNull();
    m.setGebcoContextMesh(contextMesh(10), range);
    m.setGebcoOpacity(0.4);
    m.setGebcoColorMode('elevation');
    const material = m.gebcoContext.layer!.material;
    expect(material.opacity).toBe(0.4);
    // The context starts solid; elevation colouring is mode 0.
    expect(material.terrainUniforms.colorMode.value).toBe(0);
    m.setGebcoContextVisible(false);
    expect(m.gebcoContext.layer!.group.visible).toBe(false);
  });
});
