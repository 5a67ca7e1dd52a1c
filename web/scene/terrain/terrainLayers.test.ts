import * as THREE from 'three';
import { describe, expect, it, onTestFinished, vi } from 'vitest';
import { createEnuProjector } from '../../geo';
import type { DepthScaleRuler } from '../sea';
import { createDepthScaleRuler, createSeaVolume } from '../sea';
import { formulaTerrain, bowlTerrain } from './testing/formulaTerrain';
import { TerrainLayers } from './terrainLayers';
import type { TerrainLayerHooks } from './terrainLayer';

const wave = (x: number, z: number) => -500 + 40 * Math.sin(x / 300) * Math.cos(z / 200);
const strip16 = formulaTerrain(1025, 65, wave);
const strip17 = formulaTerrain(1089, 65, wave);
const bowl = bowlTerrain();

function layerSet(hooks: Partial<TerrainLayerHooks> = {}) {
  const scene = new THREE.Scene();
  const seas: ReturnType<typeof createSeaVolume>[] = [];
  const layers = new TerrainLayers({
    scene,
    createSea: () => {
      const sea = createSeaVolume();
      seas.push(sea);
      return sea;
    },
    createRuler: createDepthScaleRuler,
    requestWarmUp: vi.fn(),
    now: () => performance.now(),
    hooks,
  });
  return { scene, layers, seas };
}

function farCamera(distance: number) {
  const camera = new THREE.PerspectiveCamera(50, 1, 0.5, 1e7);
  camera.position.set(5000, distance, 300);
  camera.updateMatrixWorld();
  return camera;
}

const down = (x: number, z: number) => new THREE.Raycaster(new THREE.Vector3(x, 1000, z), new THREE.Vector3(0, -1, 0));

describe('adding and removing layers', () => {
  it('starts every chunk at its coarsest level and maps its mesh to the layer', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', strip17);
    expect(layer.entries).toHaveLength(17);
    expect(layer.entries.every((e) => e.currentLod === 4 && layers.meshToLayerId.get(e.mesh) === 'a')).toBe(true);
    const geometry = layer.entries[0].mesh.geometry;
    expect(geometry.getAttribute('position').array).toBe(strip17.chunks[0].lods[4].positions);
    expect(geometry.getAttribute('elevation').array).toBe(strip17.chunks[0].lods[4].elevations);
    expect(geometry.getAttribute('edgeFade').array).toBe(strip17.chunks[0].lods[4].edgeFade);
  });

  it('starts a mesh with three levels at level 2', () => {
    const { layers } = layerSet();
    const short = { ...bowl, chunks: bowl.chunks.map((c) => ({ ...c, lods: c.lods.slice(0, 3) })) };
    expect(layers.add('a', short).entries.every((e) => e.currentLod === 2)).toBe(true);
  });

  it('keeps one layer and one sea volume when an id is added again', () => {
    const layerRemoved = vi.fn();
    const coverageForgotten = vi.fn();
    const { scene, layers, seas } = layerSet({ layerRemoved, coverageForgotten });
    layers.add('a', bowl);
    layers.add('a', bowl);
    expect(layers.layers.size).toBe(1);
    expect(scene.children.filter((c) => c.name === 'mer')).toHaveLength(1);
    expect(scene.children.filter((c) => c.name === 'terrain:a')).toHaveLength(1);
    expect(seas).toHaveLength(2);
    expect(layerRemoved.mock.calls).toEqual([['a']]);
    expect(coverageForgotten).toHaveBeenCalledTimes(2);
  });

  it('frees every geometry, tree, texture and material on removal', () => {
    const { scene, layers } = layerSet();
    const layer = layers.add('a', bowl);
    layers.buildRayTrees(Infinity);
    const sight = layers.maillageDeVisee(layer.entries[0]);
    const geometries = [...layer.entries.map((e) => e.mesh.geometry), sight.geometry];
    const disposed = geometries.map((g) => vi.spyOn(g, 'dispose'));
    const m = layer.material;
    const textures = [m.rampTexture, m.coveragePlaceholderTexture, m.imageryPlaceholderTexture].map((t) => vi.spyOn(t, 'dispose'));
    const material = vi.spyOn(m, 'dispose');
    layers.remove('a');
    for (const spy of [...disposed, ...textures, material]) expect(spy).toHaveBeenCalledOnce();
    expect(geometries.every((g) => g.boundsTree === undefined)).toBe(true);
    expect(scene.children.filter((c) => c.name === 'terrain:a' || c.name === 'mer')).toEqual([]);
    expect(layers.layers.size).toBe(0);
    expect(layers.pendingRayTrees).toBe(0);
  });

  it('ignores unknown ids', () => {
    const { layers } = layerSet();
    expect(() => {
      layers.remove('x');
      layers.setVisible('x', false);
      layers.setExaggeration('x', 2);
      layers.setOpacity('x', 0.5);
      layers.setPalette('x', 'classic');
    }).not.toThrow();
    expect(layers.sceneBox('x')).toBeNull();
  });
});

describe('level of detail', () => {
  it('switches 17 chunks by distance and never 16', () => {
    const { layers } = layerSet();
    const small = layers.add('small', strip16);
    const big = layers.add('big', strip17);
    layers.updateLod(1000, farCamera(100), 1000);
    expect(small.entries.every((e) => e.currentLod === 0)).toBe(true);
    const near = big.entries.map((e) => e.currentLod);
    expect(Math.min(...near)).toBe(0);
    layers.updateLod(2000, farCamera(200_000), 1000);
    expect(small.entries.every((e) => e.currentLod === 0)).toBe(true);
    expect(big.entries.every((e) => e.currentLod === 4)).toBe(true);
  });

  it('zooms back to the levels it left without building them again, and frees them with the layer', () => {
    const { layers } = layerSet();
    const big = layers.add('big', strip17);
    const coarse = big.entries.map((e) => e.mesh.geometry);
    layers.updateLod(1000, farCamera(100), 1000);
    const fine = big.entries.map((e) => e.mesh.geometry);
    const made = new Set([...coarse, ...fine]);
    const disposed = new Map([...made].map((g) => [g, vi.spyOn(g, 'dispose')]));
    layers.buildRayTrees(Infinity);
    layers.updateLod(2000, farCamera(200_000), 1000);
    expect(big.entries.every((e, i) => e.mesh.geometry === coarse[i])).toBe(true);
    // Set aside without their ray structures; the kept ones keep their buffers.
    expect(fine.filter((g, i) => g !== coarse[i]).every((g) => g.boundsTree === undefined)).toBe(true);
    layers.updateLod(3000, farCamera(100), 1000);
    const again = big.entries.map((e) => e.mesh.geometry);
    const reused = again.filter((g, i) => g === fine[i] && g !== coarse[i]);
    expect(reused.length).toBeGreaterThan(0);
    for (const g of reused) expect(disposed.get(g)).not.toHaveBeenCalled();
    // What did not fit the budget was freed and built again.
    again.forEach((g, i) => {
      if (g !== fine[i]) expect(disposed.get(fine[i])).toHaveBeenCalledOnce();
      if (!made.has(g)) disposed.set(g, vi.spyOn(g, 'dispose'));
    });
    expect(layers.pendingRayTrees).toBeGreaterThan(0);
    layers.remove('big');
    for (const spy of disposed.values()) expect(spy).toHaveBeenCalledOnce();
    expect(layers.pendingRayTrees).toBe(0);
  });

  it('spreads a routine pass over calls within its budget, and a forced one not', () => {
    let clock = 0;
    const layers = new TerrainLayers({
      scene: new THREE.Scene(),
      createSea: createSeaVolume,
      createRuler: createDepthScaleRuler,
      requestWarmUp: vi.fn(),
      // Every reading a millisecond on: three rebuilds fill the budget.
      now: () => (clock += 1),
      rebuildBudgetMs: 3,
    });
    const { layers: free } = layerSet();
    const big = layers.add('big', strip17);
    free.add('big', strip17);
    free.updateLod(1000, farCamera(100), 1000);
    const near = free.layers.get('big')!.entries.map((e) => e.currentLod);
    const changing = near.filter((l) => l !== 4).length;
    expect(changing).toBeGreaterThan(6);

    // Forced (just added): everything at once.
    expect(layers.updateLod(1000, farCamera(200_000), 1000)).toBe(0);
    expect(layers.updateLod(2000, farCamera(100), 1000)).toBe(3);
    expect(layers.pendingRebuilds).toBe(changing - 3);
    // The rest keep drawing their old level meanwhile.
    expect(big.entries.filter((e) => e.currentLod === 4)).toHaveLength(17 - 3);
    // Back out before they are built: only the three rebuilt go back.
    expect(layers.updateLod(2200, farCamera(200_000), 1000)).toBe(3);
    expect(layers.pendingRebuilds).toBe(0);
    expect(big.entries.every((e) => e.currentLod === 4)).toBe(true);
    // In again: calls between passes finish the rebuilds, to the levels of an unbudgeted pass.
    layers.updateLod(2400, farCamera(100), 1000);
    for (let now = 2401; layers.pendingRebuilds > 0; now++) expect(layers.updateLod(now, farCamera(100), 1000)).toBeGreaterThan(0);
    expect(big.entries.map((e) => e.currentLod)).toEqual(near);
    expect(layers.updateLod(2500, farCamera(100), 1000)).toBe(0);

    layers.lastLodRun = 0;
    expect(layers.updateLod(3000, farCamera(200_000), 1000)).toBe(changing);
    expect(layers.pendingRebuilds).toBe(0);
  });

  describe('a routine pass under its budget', () => {
    /** Layers on a clock that moves `step` ms at every chunk geometry built, and only then. */
    function clocked(step: number, budget: number) {
      let clock = 0;
      // A chunk level's build costs `step`; the batch's own buffers are not a level's build.
      const levelIndices = new Set<ArrayLike<number>>(strip17.chunks.flatMap((c) => c.lods.map((l) => l.indices)));
      const build = vi.spyOn(THREE.BufferGeometry.prototype, 'setIndex').mockImplementation(function (this: THREE.BufferGeometry, index) {
        if (index && levelIndices.has((index as THREE.BufferAttribute).array)) clock += step;
        this.index = index as THREE.BufferAttribute;
        return this;
      });
      onTestFinished(() => build.mockRestore());
      const layers = new TerrainLayers({
        scene: new THREE.Scene(),
        createSea: createSeaVolume,
        createRuler: createDepthScaleRuler,
        requestWarmUp: vi.fn(),
        now: () => clock,
        rebuildBudgetMs: budget,
      });
      // Every level's cost timed once, by a pass with no budget on a layer of its own.
      layers.add('warm', strip17);
      layers.updateLod(1000, farCamera(100), 1000);
      layers.remove('warm');
      const layer = layers.add('big', strip17);
      layers.updateLod(1000, farCamera(200_000), 1000);
      /** One call: what it rebuilt and how long it ran by its own clock. */
      const call = (now: number, camera: THREE.PerspectiveCamera) => {
        const before = clock;
        const rebuilt = layers.updateLod(now, camera, 1000);
        return { rebuilt, ran: clock - before };
      };
      return { layers, layer, call };
    }
    const { layers: free } = layerSet();
    free.add('big', strip17);
    free.updateLod(1000, farCamera(100), 1000);
    const near = free.layers.get('big')!.entries.map((e) => e.currentLod);

    it.each([
      // [case, ms a rebuild, budget, rebuilt by the choosing call]
      ['quick rebuilds fill the budget', 1, 3, 3],
      ['a rebuild that would overrun waits', 2, 3, 1],
      ['one rebuild over the budget still lands', 4, 3, 1],
    ])('%s, and every chosen level lands', (_, step, budget, first) => {
      const { layer, call } = clocked(step, budget);
      expect(call(2000, farCamera(100)).rebuilt).toBe(first);
      for (let now = 2200; layer.entries.some((e, i) => e.currentLod !== near[i]); now += 200) {
        // Every call chooses, as at a few frames a second: each still lands one, and more only within the budget.
        const { rebuilt, ran } = call(now, farCamera(100));
        expect(rebuilt).toBeGreaterThan(0);
        if (rebuilt > 1) expect(ran).toBeLessThanOrEqual(budget);
        expect(now).toBeLessThan(2200 + 200 * near.length);
      }
      expect(layer.entries.map((e) => e.currentLod)).toEqual(near);
    });

    it('lands the oldest choices first', () => {
      const { layer, call, layers } = clocked(1, 1);
      const order: number[] = [];
      const drawn = layer.entries.map((e) => e.mesh.geometry);
      const record = () =>
        layer.entries.forEach((e, i) => {
          if (e.mesh.geometry !== drawn[i]) order.push(i);
          drawn[i] = e.mesh.geometry;
        });
      call(2000, farCamera(3000));
      record();
      const firstChoice = layers.pendingRebuilds + order.length;
      expect(layers.pendingRebuilds).toBeGreaterThan(1);
      // A nearer choice before the first has landed.
      call(2200, farCamera(100));
      record();
      for (let now = 2201; layers.pendingRebuilds > 0; now++) {
        call(now, farCamera(100));
        record();
      }
      const early = order.slice(0, firstChoice);
      expect(early).toEqual([...early].sort((a, b) => a - b));
      expect(new Set(order).size).toBe(order.length);
      expect(layer.entries.map((e) => e.currentLod)).toEqual(near);
    });
  });

  it('runs at most every 150 ms and leaves hidden layers alone', () => {
    const { layers } = layerSet();
    const big = layers.add('big', strip17);
    layers.updateLod(1000, farCamera(100), 1000);
    expect(layers.updateLod(1100, farCamera(200_000), 1000)).toBe(0);
    layers.setVisible('big', false);
    expect(layers.updateLod(1200, farCamera(200_000), 1000)).toBe(0);
    expect(Math.min(...big.entries.map((e) => e.currentLod))).toBe(0);
  });
});

describe('terrain rays', () => {
  it('answers as three does on every chunk, before and after the trees', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', strip17);
    layers.updateLod(1000, farCamera(100), 1000);
    const meshes = layer.entries.map((e) => e.mesh);
    const stock = (x: number, z: number) => {
      const hits = down(x, z).intersectObjects(meshes, false);
      return hits.length ? hits[0].point.y : null;
    };
    const points = Array.from({ length: 40 }, (_, i) => [(i * 271.3) % 10_800 - 5400, (i * 53.7) % 600 - 300]);
    const before = points.map(([x, z]) => layers.sonderRelief(x, z));
    expect(layers.buildRayTrees(Infinity)).toBe(0);
    expect(meshes.every((m) => m.geometry.boundsTree)).toBe(true);
    const after = points.map(([x, z]) => layers.sonderRelief(x, z));
    points.forEach(([x, z], i) => {
      const expected = stock(x, z);
      expect(expected).not.toBeNull();
      expect(before[i]).toBeCloseTo(expected!, 4);
      expect(after[i]).toBeCloseTo(expected!, 4);
    });
  });

  it('answers as three does across level changes while the new trees are queued', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', strip17);
    layers.buildRayTrees(Infinity);
    const meshes = layer.entries.map((e) => e.mesh);
    const threeNearest = (caster: THREE.Raycaster) => {
      const hits: THREE.Intersection[] = [];
      for (const m of meshes) THREE.Mesh.prototype.raycast.call(m, caster, hits);
      return hits.reduce<THREE.Intersection | null>((b, h) => (!b || h.distance < b.distance ? h : b), null);
    };
    const rays = [
      ...Array.from({ length: 30 }, (_, i) => down((i * 353.1) % 10_800 - 5400, (i * 41.9) % 600 - 300)),
      new THREE.Raycaster(new THREE.Vector3(-6000, 500, 0), new THREE.Vector3(1, -0.2, 0.01).normalize()),
      new THREE.Raycaster(new THREE.Vector3(5600, -380, 250), new THREE.Vector3(-1, -0.05, -0.03).normalize()),
    ];
    for (const [now, distance] of [
      [1000, 100],
      [2000, 200_000],
      [3000, 100],
    ]) {
      layers.updateLod(now, farCamera(distance), 1000);
      expect(layers.pendingRayTrees).toBeGreaterThan(0);
      for (const ray of rays) {
        const expected = threeNearest(ray);
        expect(expected).not.toBeNull();
        expect(layers.intersectRay(ray)?.point.distanceTo(expected!.point)).toBeLessThan(1e-4);
      }
      expect(layers.sonderRelief(-5400, 0)).toBeCloseTo(threeNearest(down(-5400, 0))!.point.y, 4);
    }
  });

  it('finds the nearest hit of a slanting ray across chunks', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', strip17);
    layers.buildRayTrees(Infinity);
    const ray = new THREE.Raycaster(new THREE.Vector3(-6000, 500, 0), new THREE.Vector3(1, -0.2, 0.01).normalize());
    const expected = ray.intersectObjects(layer.entries.map((e) => e.mesh), false)[0];
    expect(layers.intersectRay(ray)?.distance).toBeCloseTo(expected.distance, 4);
  });

  it('answers true heights at any exaggeration and nothing on hidden layers', () => {
    const exaggerationChanged = vi.fn();
    const { layers } = layerSet({ exaggerationChanged });
    layers.add('bowl', bowl);
    const centre = bowl.chunks.reduce((s, c) => s + c.center[0], 0) / bowl.chunks.length;
    const centreZ = bowl.chunks.reduce((s, c) => s + c.center[2], 0) / bowl.chunks.length;
    const flat = layers.sonderRelief(centre, centreZ)!;
    expect(flat).toBeLessThan(-280);
    layers.setExaggeration('bowl', 4);
    expect(exaggerationChanged.mock.calls).toEqual([['bowl', 4]]);
    expect(layers.sonderRelief(centre, centreZ)).toBeCloseTo(flat, 6);
    expect(layers.sceneBox('bowl', true)!.min.y).toBeCloseTo(4 * layers.sceneBox('bowl')!.min.y, 6);
    layers.setVisible('bowl', false);
    expect(layers.sonderRelief(centre, centreZ)).toBeNull();
    expect(layers.sceneBox()).toBeNull();
    expect(layers.sceneBox('bowl')).not.toBeNull();
    expect(layers.sceneSphere()).not.toBeNull();
    expect(layers.statistics().chunkCount).toBe(16);
  });

  it('keeps the scene sphere over every chunk as layers come and go', () => {
    const { layers } = layerSet();
    expect(layers.sceneSphere()).toBeNull();
    layers.add('bowl', bowl);
    const one = layers.sceneSphere()!;
    one.radius = 1;
    const again = layers.sceneSphere()!;
    expect(again.radius).toBeGreaterThan(100);
    layers.add('strip', strip17);
    const both = layers.sceneSphere()!;
    expect(both.radius).toBeGreaterThan(again.radius);
    for (const chunk of [...bowl.chunks, ...strip17.chunks]) {
      expect(both.center.distanceTo(new THREE.Vector3(...chunk.center)) + chunk.boundingRadius).toBeLessThanOrEqual(both.radius + 1e-6);
    }
    layers.remove('strip');
    expect(layers.sceneSphere()!.equals(again)).toBe(true);
    layers.remove('bowl');
    expect(layers.sceneSphere()).toBeNull();
  });

  it('falls back to the context surface only where the terrain has nothing', () => {
    const contextRelief = vi.fn(() => -4000);
    const { layers } = layerSet({ contextRelief });
    layers.add('bowl', bowl);
    expect(layers.sonderRelief(1e6, 1e6)).toBe(-4000);
    expect(layers.sonderRelief(0, 0)).not.toBe(-4000);
  });
});

describe('sight meshes', () => {
  it('never test the full-detail level and are built once', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', bowl);
    layers.updateLod(1000, farCamera(100), 1000);
    const entry = layer.entries[0];
    expect(entry.currentLod).toBe(0);
    const sight = layers.maillageDeVisee(entry);
    expect(sight).not.toBe(entry.mesh);
    expect(sight.geometry.getAttribute('position').array).toBe(entry.chunk.lods[1].positions);
    expect(sight.geometry.getAttribute('normal')).toBeUndefined();
    expect(sight.material).toBe(layer.material);
    expect(layers.maillageDeVisee(entry)).toBe(sight);
    const coarse = layers.add('b', strip17).entries[0];
    expect(layers.maillageDeVisee(coarse)).toBe(coarse.mesh);
  });
});

describe('see-through terrain', () => {
  it('adds one depth pre-pass per layer, drawn first, that never answers a ray, and removes it when opaque', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', bowl);
    layers.setOpacity('a', 0.5);
    expect(layer.material.transparent).toBe(true);
    expect(layer.material.depthWrite).toBe(false);
    const pre = layer.group.children.filter((c) => c.name === 'terrain-depth-pre-pass');
    expect(pre).toHaveLength(1);
    expect(pre[0].renderOrder).toBe(-1);
    expect((pre[0] as THREE.Mesh).material).toBe(layer.material);
    expect(down(0, 0).intersectObjects(pre, false)).toEqual([]);
    layers.setOpacity('a', 0.4);
    expect(layer.group.children.filter((c) => c.name === 'terrain-depth-pre-pass')).toEqual(pre);
    layers.setOpacity('a', 1);
    expect(layer.group.children.filter((c) => c.name === 'terrain-depth-pre-pass')).toEqual([]);
    expect(layer.prePass).toBeNull();
    expect(layer.material.depthWrite).toBe(true);
  });
});

describe('grid and hooks', () => {
  it('pushes the effective grid to every layer and picks the spacing with the zoom', () => {
    const { layers } = layerSet();
    const layer = layers.add('a', bowl);
    const setGrid = vi.spyOn(layer.material, 'setGrid');
    layers.setGridStyle({ visible: true, mode: 'auto', majorSpacing: 50, majorLinesVisible: true, minorLinesVisible: true, opacity: 0.5, color: '#ffffff' });
    expect(setGrid).toHaveBeenLastCalledWith({ visible: true, majorSpacing: 50, minorSpacing: 25, opacity: 0.5, color: '#ffffff' });
    // 1 m/px at 1000 px: 100 m.
    layers.updateAdaptiveGrid(1000, 1000 / (2 * Math.tan((25 * Math.PI) / 180)), 1000);
    expect(layers.autoGridSpacing).toBeCloseTo(100, 9);
    expect(setGrid.mock.lastCall?.[0].majorSpacing).toBeCloseTo(100, 9);
    layers.setGridStyle({ ...layers.gridSettings, mode: 'manual', minorLinesVisible: false });
    expect(setGrid.mock.lastCall?.[0]).toMatchObject({ majorSpacing: 50, minorSpacing: 0 });
  });

  it('tells the hooks about palettes', () => {
    const paletteChanged = vi.fn();
    const { layers } = layerSet({ paletteChanged });
    layers.add('a', bowl);
    layers.setPalette('a', 'classic');
    layers.setInvertRamp('a', true);
    expect(paletteChanged.mock.calls).toEqual([
      ['a', 'classic', false],
      ['a', 'classic', true],
    ]);
  });
});

describe('true depths over a wide flat seabed', () => {
  // 100 km of seabed at −100 m: the frame drops about 400 m by the corners
  const flat = formulaTerrain(101, 101, () => -100, 1000);
  const half = (100 * 1000) / 111_320 / 2;
  const origin = { lon: half, lat: half, elevation: 0 };

  it('keeps the ruler at 0 … 100 m with each tick where that depth lies at its corner', () => {
    const { layers, seas } = layerSet();
    layers.add('flat', flat, origin);
    const ruler = layers.echelleProfondeur as unknown as DepthScaleRuler;
    expect(ruler.ticks.map((t) => t.depth)).toEqual([0, 10, 20, 30, 40, 50, 60, 70, 80, 90, 100]);
    const p = ruler.spine.geometry.getAttribute('position');
    const projector = createEnuProjector(origin);
    const [x, z] = [p.getX(0), p.getZ(0)];
    const { lon, lat } = projector.toGeodetic(x, -z, 0);
    // the spine runs from the surface to the seabed as they stand at the corner, hundreds of metres down
    expect(p.getY(0)).toBeCloseTo(projector.toSceneLocal(lon, lat, 0)[1], 0);
    expect(p.getY(1)).toBeCloseTo(projector.toSceneLocal(lon, lat, -100)[1], 0);
    expect(p.getY(0) - p.getY(1)).toBeCloseTo(100, 1);
    expect(p.getY(1)).toBeLessThan(-400);
    // the sea box and the scene box still reach the drawn seabed
    const drawnBottom = flat.heightRange.min;
    expect(drawnBottom).toBeLessThan(-400);
    expect((seas[0] as unknown as { bounds: { bottomElevation: number } }).bounds.bottomElevation).toBe(drawnBottom);
    expect(layers.sceneBox('flat')!.min.y).toBeCloseTo(drawnBottom, 3);
    expect(flat.elevationRange).toEqual({ min: -100, max: -100 });
  });
});
