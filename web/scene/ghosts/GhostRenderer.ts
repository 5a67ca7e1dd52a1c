import * as THREE from 'three';
import { orientationQuaternion } from '../../geo';
import type { DrawingSize, Ink, SceneLayer } from '../core/sceneLayer';
import { cloneForGhost } from './ghostClone';
import { canInstanceGhost, GhostInstances } from './ghostInstances';
import { ghostBodyMaterial, ghostDepthMaterial, ghostTints, retintGhostBody } from './ghostMaterials';
import type { GhostHull, GhostParts } from './ghostParts';
import { GhostTrackBatch } from './ghostTrackBatch';
import { GhostTrackLine } from './ghostTrackLine';
import { GHOST_TRAIL_POINTS, GhostTrail, type GhostSample, type TrackPoint } from './GhostTrail';

// Translucent replay ghosts of past dives, each with its dotted track.

export const GHOST_DASH_PX = 4;
export const GHOST_GAP_PX = 3;
export const GHOST_LINE_OPACITY = 0.8;
export const REBUILD_EVERY_MS = 150;
export const DASH_PROBES = 48;

export type DefaultLoad = 'aucune' | 'en cours' | 'faite' | 'ratee';

export interface PlacedGhostSample extends GhostSample {
  cap: number;
  tangage: number;
  roulis: number;
}

interface Ghost {
  type: string;
  couleur: string;
  trail: GhostTrail;
  track: GhostTrackLine;
  rebuild: boolean;
  lastRebuild: number;
  exaggeration: number;
  probes: THREE.Vector3[];
  hull: GhostHull;
  /** Its own body material, when its model cannot be instanced. */
  body: THREE.ShaderMaterial | null;
  /** Its place among the instances of its model, when it can. */
  anchor: THREE.Object3D | null;
  cleModele: string | null;
  cleVoulue: string | null;
  cleDefaut: string | null;
  lectureDefaut: DefaultLoad;
  points: number;
  gone: boolean;
}

/** The ghosts' group: once the world matrices are updated, the instanced hulls follow their anchors. */
class GhostGroup extends THREE.Group {
  constructor(readonly afterUpdate: () => void) {
    super();
  }

  override updateMatrixWorld(force?: boolean): void {
    super.updateMatrixWorld(force);
    this.afterUpdate();
  }
}

export class GhostRenderer implements SceneLayer {
  readonly id = 'fantomeRenderer';
  readonly group: THREE.Group = new GhostGroup(() => {
    for (const instances of this.#instances.values()) instances.sync();
  });
  /** The hulls of every ghost wearing one model, by model key. */
  readonly #instances = new Map<string, GhostInstances>();
  readonly #parts: GhostParts;
  readonly #ghosts = new Map<string, Ghost>();
  /** Every ghost's track in as few lines as their uniforms allow: one draw call each. */
  readonly #tracks: GhostTrackBatch[] = [];
  #depth: THREE.MeshBasicMaterial | null = null;
  #light = false;
  #resolution = new THREE.Vector2(1, 1);
  #ratio = 1;
  #onModelePose: (() => void) | null = null;

  constructor(parts: GhostParts) {
    this.#parts = parts;
    this.group.name = 'fantomes';
  }

  onModelPlaced(listener: (() => void) | null): void {
    this.#onModelePose = listener;
  }

  /** Creates or re-tints a ghost; another vehicle type recreates it. */
  poser(id: string, { couleur, type }: { couleur: string; type: string }): void {
    const existing = this.#ghosts.get(id);
    if (existing && existing.type !== type) this.retirer(id);
    const ghost = this.#ghosts.get(id);
    if (ghost) {
      ghost.couleur = couleur;
      this.#tint(ghost);
      ghost.track.setColour(couleur);
      return;
    }
    this.#ghosts.set(id, this.#create(type, couleur));
  }

  /** Dresses a ghost in the lent model (cle) or, without one, its type's built-in model. */
  habiller(id: string, { cle, taille }: { cle: string | null; taille?: number | null }): void {
    const ghost = this.#ghosts.get(id);
    if (!ghost) return;
    ghost.hull.setDisplaySize(taille ?? this.#parts.displaySize(ghost.type));
    ghost.cleVoulue = cle && this.#parts.cache.has(cle) ? cle : null;
    if (ghost.cleVoulue) {
      if (ghost.cleModele !== ghost.cleVoulue) this.#attach(ghost, ghost.cleVoulue);
      return;
    }
    if (ghost.lectureDefaut === 'faite' && ghost.cleDefaut && ghost.cleModele !== ghost.cleDefaut) {
      this.#attach(ghost, ghost.cleDefaut);
      return;
    }
    if (ghost.lectureDefaut !== 'aucune') return;
    ghost.lectureDefaut = 'en cours';
    this.#parts.loadDefaultModel(ghost.type).then(
      (key) => {
        ghost.lectureDefaut = 'faite';
        ghost.cleDefaut = key;
        if (!ghost.gone && !ghost.cleVoulue) this.#attach(ghost, key);
      },
      () => {
        // Not retried for this ghost: the placeholder-free hull simply stays bare.
        ghost.lectureDefaut = 'ratee';
      },
    );
  }

  /** Places a ghost for this frame (none hides it) and feeds its track. */
  placer(id: string, sample: PlacedGhostSample | null, exaggeration: number, now: number): void {
    const ghost = this.#ghosts.get(id);
    if (!ghost) return;
    if (!sample) {
      ghost.hull.setVisible(false);
      ghost.track.visible = false;
      return;
    }
    const before = ghost.trail.nombreDePoints();
    if (ghost.trail.jouer(timed(sample, now))) ghost.rebuild = true;
    const shrank = ghost.trail.nombreDePoints() < before;
    // A growing track is redrawn at most every 150 ms; a new start or a new exaggeration at once.
    if (exaggeration !== ghost.exaggeration || (ghost.rebuild && (shrank || now - ghost.lastRebuild >= REBUILD_EVERY_MS))) {
      ghost.exaggeration = exaggeration;
      ghost.lastRebuild = now;
      this.#rebuild(ghost);
    }
    ghost.track.visible = ghost.points > 0;
    const root = ghost.hull.root;
    root.position.set(sample.x, sample.y * exaggeration, sample.z);
    root.quaternion.copy(orientationQuaternion(sample.cap, sample.tangage, sample.roulis));
    ghost.hull.setVisible(ghost.hull.hasModel());
  }

  /** Sets the dash scale so dashes measure 4 px and gaps 3 px on screen. */
  reglerPointille(id: string, toScreen: (point: THREE.Vector3) => { x: number; y: number } | null): void {
    const ghost = this.#ghosts.get(id);
    if (!ghost || ghost.probes.length < 2) return;
    let screen = 0;
    let world = 0;
    let previous = toScreen(ghost.probes[0]);
    for (let i = 1; i < ghost.probes.length; i++) {
      const current = toScreen(ghost.probes[i]);
      const step = ghost.probes[i].distanceTo(ghost.probes[i - 1]);
      if (previous && current && step >= 1e-6) {
        screen += Math.hypot(current.x - previous.x, current.y - previous.y);
        world += step;
      }
      previous = current;
    }
    if (world > 0 && screen > 0) ghost.track.dashScale = screen / world;
  }

  viderTrainee(id: string): void {
    const ghost = this.#ghosts.get(id);
    if (!ghost) return;
    ghost.trail.vider();
    this.#rebuild(ghost);
  }

  coque(id: string): GhostHull | null {
    const ghost = this.#ghosts.get(id);
    return ghost && ghost.hull.hasModel() ? ghost.hull : null;
  }

  cleModele(id: string): string | null {
    return this.#ghosts.get(id)?.cleModele ?? null;
  }

  lireTrainee(id: string): TrackPoint[] {
    return this.#ghosts.get(id)?.trail.lesTroncons().flat() ?? [];
  }

  /** The state of a ghost's track line, for the tests and the end-to-end checks. */
  etatTrainee(id: string): { segments: number; dashScale: number; visible: boolean; lectureDefaut: DefaultLoad } | null {
    const ghost = this.#ghosts.get(id);
    if (!ghost) return null;
    return {
      segments: ghost.points,
      dashScale: ghost.track.dashScale,
      visible: ghost.track.visible,
      lectureDefaut: ghost.lectureDefaut,
    };
  }

  ids(): string[] {
    return [...this.#ghosts.keys()];
  }

  retirer(id: string): void {
    const ghost = this.#ghosts.get(id);
    if (!ghost) return;
    this.#ghosts.delete(id);
    ghost.gone = true;
    this.#releaseTrack(ghost.track);
    this.#detach(ghost);
    ghost.hull.root.removeFromParent();
    ghost.hull.dispose();
    // The last ghost takes the shared depth material with it.
    if (this.#ghosts.size === 0 && this.#depth) {
      this.#depth.dispose();
      this.#depth = null;
    }
  }

  vider(): void {
    for (const id of this.ids()) this.retirer(id);
  }

  get object(): THREE.Object3D {
    return this.group;
  }

  ink(ink: Ink): void {
    this.setFondClair(ink.fondClair);
  }

  resize(size: DrawingSize): void {
    this.setResolution(size.width, size.height, size.pixelRatio);
  }

  setResolution(width: number, height: number, ratio: number): void {
    this.#resolution.set(Math.max(1, width), Math.max(1, height));
    this.#ratio = ratio > 0 ? ratio : 1;
    for (const batch of this.#tracks) batch.setResolution(this.#resolution.x, this.#resolution.y, 2 * this.#ratio);
  }

  setFondClair(light: boolean): void {
    this.#light = light;
    for (const ghost of this.#ghosts.values()) this.#tint(ghost);
  }

  dispose(): void {
    this.vider();
    this.group.removeFromParent();
  }

  #create(type: string, couleur: string): Ghost {
    const track = this.#newTrack();
    track.setColour(couleur);
    const hull = this.#parts.createHull(type);
    hull.setDisplaySize(this.#parts.displaySize(type));
    hull.setVisible(false);
    this.group.add(hull.root);
    return {
      type,
      couleur,
      trail: new GhostTrail(this.#parts.createTrail(GHOST_TRAIL_POINTS)),
      track,
      rebuild: true,
      lastRebuild: -Infinity,
      exaggeration: NaN,
      probes: [],
      hull,
      body: null,
      anchor: null,
      cleModele: null,
      cleVoulue: null,
      cleDefaut: null,
      lectureDefaut: 'aucune',
      points: 0,
      gone: false,
    };
  }

  #newTrack(): GhostTrackLine {
    let batch = this.#tracks.find((b) => !b.full);
    if (!batch) {
      batch = new GhostTrackBatch(GHOST_TRAIL_POINTS, { linewidth: 2 * this.#ratio, dashSize: GHOST_DASH_PX, gapSize: GHOST_GAP_PX, opacity: GHOST_LINE_OPACITY });
      batch.setResolution(this.#resolution.x, this.#resolution.y, 2 * this.#ratio);
      this.#tracks.push(batch);
      this.group.add(batch.line);
    }
    return new GhostTrackLine(batch);
  }

  /** A line left without tracks goes, and its program with it. */
  #releaseTrack(track: GhostTrackLine): void {
    const batch = this.#tracks.find((b) => b.line === track.line);
    track.dispose();
    if (!batch || batch.size > 0) return;
    batch.dispose();
    this.#tracks.splice(this.#tracks.indexOf(batch), 1);
  }

  #attach(ghost: Ghost, key: string): void {
    const cache = this.#parts.cache;
    const bounds = cache.bounds(key);
    if (!bounds) return;
    const model = cache.retain(key);
    if (!model) return;
    this.#detach(ghost);
    this.#depth ??= ghostDepthMaterial();
    ghost.hull.setModel(this.#dress(ghost, key, model), bounds);
    ghost.cleModele = key;
    this.#onModelePose?.();
  }

  /** An anchor among the model's instances, or a clone of its own when it cannot be instanced. */
  #dress(ghost: Ghost, key: string, model: THREE.Object3D): THREE.Object3D {
    const { body, rim } = ghostTints(ghost.couleur, this.#light);
    if (!canInstanceGhost(model)) {
      ghost.body = ghostBodyMaterial(ghost.couleur, this.#light);
      return cloneForGhost(model, ghost.body, this.#depth!);
    }
    let instances = this.#instances.get(key);
    if (!instances) {
      instances = new GhostInstances(model, this.group, this.#depth!);
      this.#instances.set(key, instances);
    }
    ghost.anchor = instances.add(body, rim);
    return ghost.anchor;
  }

  /** Lets go of the ghost's model: its instance or its own body, then its hold on the cache. */
  #detach(ghost: Ghost): void {
    if (!ghost.cleModele) return;
    const instances = this.#instances.get(ghost.cleModele);
    if (instances && ghost.anchor) {
      instances.remove(ghost.anchor);
      if (instances.size === 0) {
        instances.dispose();
        this.#instances.delete(ghost.cleModele);
      }
    }
    ghost.anchor = null;
    ghost.body?.dispose();
    ghost.body = null;
    this.#parts.cache.release(ghost.cleModele);
    ghost.cleModele = null;
  }

  #tint(ghost: Ghost): void {
    if (ghost.body) retintGhostBody(ghost.body, ghost.couleur, this.#light);
    if (!ghost.anchor || !ghost.cleModele) return;
    const { body, rim } = ghostTints(ghost.couleur, this.#light);
    this.#instances.get(ghost.cleModele)?.setTint(ghost.anchor, body, rim);
  }

  #rebuild(ghost: Ghost): void {
    ghost.rebuild = false;
    const k = Number.isFinite(ghost.exaggeration) ? ghost.exaggeration : 1;
    const runs = ghost.trail.lesTroncons();
    ghost.points = ghost.track.write(runs, k);
    if (ghost.points === 0) ghost.track.visible = false;
    ghost.probes = probesOf(runs, k, ghost.probes);
  }
}

const _timed: GhostSample = { t: 0, x: 0, y: 0, z: 0 };

/** The sample stamped with the frame's time, in one reused object (the trail copies what it keeps). */
function timed(sample: GhostSample, now: number): GhostSample {
  _timed.t = sample.t;
  _timed.x = sample.x;
  _timed.y = sample.y;
  _timed.z = sample.z;
  _timed.fix = sample.fix;
  _timed.mur = now;
  return _timed;
}

/** Up to 48 points spread over the whole track, at indices round(i × (n − 1) / 47), reusing the old vectors. */
function probesOf(runs: readonly (readonly TrackPoint[])[], k: number, old: THREE.Vector3[]): THREE.Vector3[] {
  let n = 0;
  for (const run of runs) n += run.length;
  const count = Math.min(n, DASH_PROBES);
  const probes = old.slice(0, count);
  let run = 0;
  let before = 0;
  for (let i = 0; i < count; i++) {
    const index = n <= DASH_PROBES ? i : Math.round((i * (n - 1)) / (DASH_PROBES - 1));
    while (index - before >= runs[run].length) before += runs[run++].length;
    const p = runs[run][index - before];
    (probes[i] ??= new THREE.Vector3()).set(p.x, p.y * k, p.z);
  }
  return probes;
}
