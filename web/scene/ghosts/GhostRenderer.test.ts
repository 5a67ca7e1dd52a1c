import * as THREE from 'three';
import { describe, expect, it, vi } from 'vitest';
import { GHOST_STATE_FAILED, placeGhosts } from './ghostFrame';
import type { GhostHull, GhostParts } from './ghostParts';
import { GhostRenderer, type PlacedGhostSample } from './GhostRenderer';
import type { TrackPoint, TrailStore } from './GhostTrail';

function store(): TrailStore {
  let cut = false;
  const all: TrackPoint[][] = [];
  return {
    ajouter(p) {
      if (all.length === 0 || cut) all.push([p]);
      else all[all.length - 1].push(p);
      cut = false;
    },
    couper: () => void (all.length && (cut = true)),
    vider: () => void (all.length = 0),
    dernier: () => all.at(-1)?.at(-1) ?? null,
    lesTroncons: () => all,
    nombreDePoints: () => all.reduce((n, r) => n + r.length, 0),
  };
}

function hull(): GhostHull & { model: THREE.Object3D | null; size: number } {
  const root = new THREE.Group();
  const h = {
    root,
    model: null as THREE.Object3D | null,
    size: 0,
    setModel(m: THREE.Object3D | null) {
      h.model = m;
      if (m) root.add(m);
    },
    hasModel: () => h.model !== null,
    setDisplaySize(m: number) {
      h.size = m;
    },
    setVisible(v: boolean) {
      root.visible = v;
    },
    setTooSmall() {},
    dispose() {},
  };
  return h;
}

function parts(defaultModel: Promise<string> = Promise.resolve('__builtin__:rov')) {
  const models = new Map<string, THREE.Object3D>([
    ['vehicle:a', new THREE.Mesh(new THREE.BoxGeometry(), new THREE.MeshStandardMaterial())],
    ['__builtin__:rov', new THREE.Mesh(new THREE.BoxGeometry(), new THREE.MeshStandardMaterial())],
    ['vehicle:parts', new THREE.Group().add(new THREE.Mesh(new THREE.BoxGeometry(), new THREE.MeshStandardMaterial()), new THREE.Mesh(new THREE.SphereGeometry(), new THREE.MeshBasicMaterial()))],
  ]);
  const held = new Map<string, number>();
  const hulls: ReturnType<typeof hull>[] = [];
  const p: GhostParts = {
    cache: {
      has: (k) => models.has(k),
      retain(k) {
        const m = models.get(k);
        if (m) held.set(k, (held.get(k) ?? 0) + 1);
        return m ?? null;
      },
      release: (k) => void held.set(k, (held.get(k) ?? 0) - 1),
      bounds: (k) => (models.has(k) ? { min: { x: -1, y: -1, z: -1 }, max: { x: 1, y: 1, z: 1 } } : null),
    },
    loadDefaultModel: vi.fn(() => defaultModel),
    createHull: () => {
      const h = hull();
      hulls.push(h);
      return h;
    },
    createTrail: store,
    displaySize: (type) => (type === 'vessel' ? 80 : 8),
  };
  return { p, held, hulls };
}

const at = (t: number, x: number): PlacedGhostSample => ({ t, x, y: -30, z: 0, cap: 90, tangage: 0, roulis: 0 });

describe('GhostRenderer', () => {
  it('wears the lent model, else loads its built-in model once, and releases keys it drops', async () => {
    const { p, held, hulls } = parts();
    const ghosts = new GhostRenderer(p);
    const placed = vi.fn();
    ghosts.onModelPlaced(placed);
    ghosts.poser('g', { couleur: '#ff8800', type: 'rov' });
    ghosts.habiller('g', { cle: 'vehicle:a', taille: 12 });
    expect(ghosts.cleModele('g')).toBe('vehicle:a');
    expect(hulls[0].size).toBe(12);
    expect(placed).toHaveBeenCalledTimes(1);
    ghosts.habiller('g', { cle: 'not-in-cache' });
    ghosts.habiller('g', { cle: null });
    await Promise.resolve();
    await Promise.resolve();
    expect(p.loadDefaultModel).toHaveBeenCalledTimes(1);
    expect(ghosts.cleModele('g')).toBe('__builtin__:rov');
    expect(held.get('vehicle:a')).toBe(0);
    ghosts.retirer('g');
    expect(held.get('__builtin__:rov')).toBe(0);
    ghosts.dispose();
  });

  it('does not retry a failed built-in load', async () => {
    const { p } = parts(Promise.reject(new Error('no file')));
    const ghosts = new GhostRenderer(p);
    ghosts.poser('g', { couleur: '#fff', type: 'rov' });
    ghosts.habiller('g', { cle: null });
    await new Promise((r) => setTimeout(r, 0));
    ghosts.habiller('g', { cle: null });
    expect(p.loadDefaultModel).toHaveBeenCalledTimes(1);
    expect(ghosts.etatTrainee('g')!.lectureDefaut).toBe('ratee');
    ghosts.dispose();
  });

  it('recreates a ghost of another type and only re-tints one of the same type', () => {
    const { p, hulls } = parts();
    const ghosts = new GhostRenderer(p);
    ghosts.poser('g', { couleur: '#ff8800', type: 'rov' });
    ghosts.placer('g', at(0, 0), 1, 0);
    ghosts.placer('g', at(1000, 5), 1, 200);
    ghosts.poser('g', { couleur: '#00ff00', type: 'rov' });
    expect(hulls).toHaveLength(1);
    expect(ghosts.lireTrainee('g')).toHaveLength(2);
    ghosts.poser('g', { couleur: '#00ff00', type: 'vessel' });
    expect(hulls).toHaveLength(2);
    expect(ghosts.lireTrainee('g')).toHaveLength(0);
    ghosts.dispose();
  });

  it('redraws a growing track at most every 150 ms and sets dashes from the screen length', () => {
    const { p } = parts();
    const ghosts = new GhostRenderer(p);
    ghosts.poser('g', { couleur: '#ff8800', type: 'rov' });
    ghosts.placer('g', at(0, 0), 2, 0);
    ghosts.placer('g', at(1000, 5), 2, 100);
    expect(ghosts.etatTrainee('g')!.segments).toBe(0);
    ghosts.placer('g', at(2000, 10), 2, 160);
    expect(ghosts.etatTrainee('g')!.segments).toBe(2);
    // 3 px on screen per metre of track.
    ghosts.reglerPointille('g', (v) => ({ x: v.x * 3, y: 0 }));
    expect(ghosts.etatTrainee('g')!.dashScale).toBeCloseTo(3);
    ghosts.dispose();
  });

  it('hides a ghost whose state fails for that frame and says so', () => {
    const { p, hulls } = parts();
    const ghosts = new GhostRenderer(p);
    ghosts.poser('g', { couleur: '#ff8800', type: 'rov' });
    ghosts.habiller('g', { cle: 'vehicle:a' });
    const log = vi.fn();
    const error = new Error('replay closed');
    placeGhosts(ghosts, new Map([['g', { exaggeration: 1, etat: () => at(0, 0) }]]), 0, log);
    expect(hulls[0].root.visible).toBe(true);
    placeGhosts(ghosts, new Map([['g', { exaggeration: 1, etat: () => { throw error; } }]]), 16, log);
    expect(hulls[0].root.visible).toBe(false);
    expect(log).toHaveBeenCalledWith(GHOST_STATE_FAILED, error);
    ghosts.dispose();
  });

  it('frees its materials and the shared depth material with the last ghost', () => {
    const { p } = parts();
    const ghosts = new GhostRenderer(p);
    const disposed: string[] = [];
    for (const id of ['a', 'b']) {
      ghosts.poser(id, { couleur: '#ff8800', type: 'rov' });
      ghosts.habiller(id, { cle: 'vehicle:a' });
    }
    const materials = new Set<THREE.Material>();
    ghosts.group.traverse((o) => {
      const m = (o as THREE.Mesh).material as THREE.Material | undefined;
      if (m) materials.add(m);
    });
    const hullModels = ['a', 'b'].map((id) => (ghosts.coque(id) as ReturnType<typeof hull>).model!);
    for (const model of hullModels)
      model.traverse((o) => {
        const m = (o as THREE.Mesh).material as THREE.Material | undefined;
        if (m) materials.add(m);
      });
    for (const m of materials) m.addEventListener('dispose', () => disposed.push(m.name));
    ghosts.retirer('a');
    expect(disposed).not.toContain('fantome-profondeur');
    ghosts.retirer('b');
    expect(disposed.filter((n) => n === 'fantome-corps')).toHaveLength(2);
    expect(disposed).toContain('fantome-profondeur');
  });

  it('draws five ghosts of one model in three calls: one track line, one depth and one body mesh', () => {
    const { p } = parts();
    const ghosts = new GhostRenderer(p);
    const ids = ['a', 'b', 'c', 'd', 'e'];
    for (const [i, id] of ids.entries()) {
      ghosts.poser(id, { couleur: ['#ff8800', '#00aaff', '#66dd66', '#ff55aa', '#ffee55'][i], type: 'rov' });
      ghosts.habiller(id, { cle: 'vehicle:parts' });
      ghosts.placer(id, at(0, i * 10), 1, 0);
      ghosts.placer(id, at(1000, i * 10 + 5), 1, 200);
    }
    ghosts.group.updateMatrixWorld(true);
    const drawn: THREE.Object3D[] = [];
    ghosts.group.traverseVisible((o) => {
      if ((o as THREE.Mesh).isMesh) drawn.push(o);
    });
    expect(drawn.map((o) => ((o as THREE.InstancedMesh).isInstancedMesh ? ['InstancedMesh', (o as THREE.InstancedMesh).count] : [o.type, null]))).toEqual([
      ['LineSegments2', null],
      ['InstancedMesh', 5],
      ['InstancedMesh', 5],
    ]);
    // A re-tint reaches the ghost's own instance.
    ghosts.poser('c', { couleur: '#ffffff', type: 'rov' });
    ghosts.group.updateMatrixWorld(true);
    const body = drawn[2] as THREE.InstancedMesh;
    expect(body.geometry.getAttribute('instanceBody').getX(2)).toBe(1);
    const disposed = new Set<string>();
    const held = new Map<THREE.EventDispatcher<{ dispose: object }>, string>();
    for (const o of drawn) {
      const mesh = o as THREE.Mesh;
      held.set(mesh.geometry, `${o.name || o.type} geometry`);
      held.set(mesh.material as THREE.Material, (mesh.material as THREE.Material).name);
    }
    for (const [thing, name] of held) thing.addEventListener('dispose', () => disposed.add(name));
    for (const id of ids.slice(1)) ghosts.retirer(id);
    expect([...disposed]).toEqual([]);
    ghosts.retirer('a');
    // The instanced meshes share one geometry.
    expect([...disposed].sort()).toEqual(['LineSegments2 geometry', 'fantome-corps', 'fantome-corps geometry', 'fantome-profondeur', 'fantome-trace']);
    expect(ghosts.group.children).toEqual([]);
  });
});
