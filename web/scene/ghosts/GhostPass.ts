import * as THREE from 'three';
import type { VehicleState } from '../../fleet';
import type { EnuProjector } from '../../geo';
import type { SceneLayer } from '../core/sceneLayer';
import type { FrameTime } from '../frameSteps';
import { screenSizePx } from '../vehicles';
import { placeGhosts, type GhostFrameRecord } from './ghostFrame';
import { lendingVehicle, type RegisteredVehicle } from './ghostLending';
import { probeProjector } from './probeProjector';
import type { GhostRenderer, PlacedGhostSample } from './GhostRenderer';
import type { ScreenView } from './types';

// The scene's replay ghosts each frame: kept in step with the ghosts the viewer
// set, dressed in the model of the vehicle they stand for, placed from their
// replay state, and reported on screen for their labels.

export const TOO_SMALL_PX = 2;

/** A ghost as the viewer sets it. */
export interface GhostSetting {
  nom: string;
  couleur: string;
  type: string;
  etat: () => VehicleState | null;
  layerId: string | null;
}

export interface GhostScreenEntry {
  x: number;
  y: number;
  taillePx: number;
  nom: string;
  couleur: string;
  type: string;
}

export interface GhostPassHost {
  renderer: Pick<GhostRenderer, 'poser' | 'habiller' | 'placer' | 'reglerPointille' | 'retirer' | 'vider' | 'coque'>;
  /** The ghosts set by the viewer, by key. */
  settings: ReadonlyMap<string, GhostSetting>;
  /** Filled each frame, sorted by key. */
  screen: Map<string, GhostScreenEntry>;
  /** The no-terrain frame's positions; ghosts on no layer add theirs. */
  onGrid: { x: number; y: number; z: number }[];
  frame(layerId: string | null): { projector: EnuProjector; exaggeration: number } | null;
  /** The registered vehicles, with the colour each is known by. */
  vehicles(): RegisteredVehicle[];
  /** What a vehicle lends: its model key, if any, and its display size. */
  lends(vehicleId: string): { cle: string | null; taille: number | null };
  displaySize(type: string): number;
  view(): ScreenView;
  project(point: THREE.Vector3Like, view: ScreenView): { x: number; y: number } | null;
  depth(point: THREE.Vector3Like, camera: THREE.Camera): number;
  log(line: string, error: unknown): void;
}

interface Dressed {
  couleur: string;
  type: string;
  cle: string | null;
  taille: number | null;
}

const drawn = new THREE.Vector3();

/** A ghost's share of the frame, kept from frame to frame so a frame allocates no records. */
class FrameRecord implements GhostFrameRecord {
  exaggeration = 1;
  setting: GhostSetting | null = null;
  frame: { projector: EnuProjector; exaggeration: number } | null = null;

  etat(): PlacedGhostSample | null {
    return this.frame && this.setting ? sampleOf(this.setting.etat(), this.frame.projector) : null;
  }
}

/** The replay ghosts' frame step: dresses, places and lists the ghosts the settings name. */
export class GhostPass implements SceneLayer {
  readonly id = 'ghostPass';
  readonly step = 'ghosts';
  readonly #h: GhostPassHost;
  readonly #dressed = new Map<string, Dressed>();
  readonly #records = new Map<string, FrameRecord>();
  readonly #placed = new Map<string, PlacedGhostSample>();
  /** The set ghosts' keys, sorted, as last seen. */
  #order: string[] = [];

  constructor(host: GhostPassHost) {
    this.#h = host;
  }

  /** Removes one ghost at once, not at the next frame. */
  retirer(key: string): void {
    this.#h.renderer.retirer(key);
    this.#dressed.delete(key);
    this.#records.delete(key);
    this.#h.screen.delete(key);
  }

  vider(): void {
    this.#h.renderer.vider();
    this.#dressed.clear();
    this.#records.clear();
    this.#h.screen.clear();
  }

  frame({ now }: FrameTime): void {
    this.run(now);
  }

  run(now: number): void {
    const h = this.#h;
    // Deleting the entry being visited is safe in a Map's iteration.
    for (const key of this.#dressed.keys()) if (!h.settings.has(key)) this.retirer(key);
    if (h.settings.size === 0) return;
    const vehicles = h.vehicles();
    for (const [key, setting] of h.settings) {
      this.#dress(key, setting, vehicles);
      let record = this.#records.get(key);
      if (!record) this.#records.set(key, (record = new FrameRecord()));
      record.setting = setting;
      record.frame = h.frame(setting.layerId);
      record.exaggeration = record.frame?.exaggeration ?? 1;
    }
    const placed = placeGhosts(h.renderer, this.#records, now, h.log, this.#placed);
    const view = h.view();
    const toScreen = probeProjector(view);
    h.screen.clear();
    for (const key of this.#sortedKeys()) {
      const sample = placed.get(key);
      if (!sample) continue;
      const setting = h.settings.get(key)!;
      const e = this.#records.get(key)!.exaggeration;
      if (setting.layerId === null) h.onGrid.push({ x: sample.x, y: sample.y, z: sample.z });
      h.renderer.reglerPointille(key, toScreen);
      this.#report(key, setting, drawn.set(sample.x, sample.y * e, sample.z), view);
    }
  }

  #sortedKeys(): readonly string[] {
    const settings = this.#h.settings;
    let same = this.#order.length === settings.size;
    for (let i = 0; same && i < this.#order.length; i++) same = settings.has(this.#order[i]);
    if (!same) this.#order = [...settings.keys()].sort();
    return this.#order;
  }

  #dress(key: string, setting: GhostSetting, vehicles: RegisteredVehicle[]): void {
    const h = this.#h;
    const known = this.#dressed.get(key);
    if (!known || known.couleur !== setting.couleur || known.type !== setting.type) {
      h.renderer.poser(key, { couleur: setting.couleur, type: setting.type });
    }
    const lender = lendingVehicle({ type: setting.type, couleur: setting.couleur }, vehicles);
    const { cle, taille } = lender ? h.lends(lender) : { cle: null, taille: null };
    // A re-created ghost (another type) is bare again and must be dressed anew.
    if (!known || known.type !== setting.type || known.cle !== cle || known.taille !== taille) {
      h.renderer.habiller(key, { cle, taille });
    }
    if (known) Object.assign(known, { couleur: setting.couleur, type: setting.type, cle, taille });
    else this.#dressed.set(key, { couleur: setting.couleur, type: setting.type, cle, taille });
  }

  #report(key: string, setting: GhostSetting, at: THREE.Vector3, view: ScreenView): void {
    const h = this.#h;
    const hull = h.renderer.coque(key);
    const screen = h.project(at, view);
    if (!screen) {
      hull?.setTooSmall(false);
      return;
    }
    const taille = this.#dressed.get(key)?.taille ?? h.displaySize(setting.type);
    const taillePx = screenSizePx(taille, view.height, h.depth(at, view.camera), view.camera.fov);
    hull?.setTooSmall(taillePx < TOO_SMALL_PX);
    h.screen.set(key, { x: screen.x, y: screen.y, taillePx, nom: setting.nom, couleur: setting.couleur, type: setting.type });
  }
}

/** A replay state as a ghost sample in the frame's scene coordinates (true heights). */
export function sampleOf(state: VehicleState | null, projector: EnuProjector): PlacedGhostSample | null {
  if (!state) return null;
  const [x, y, z] = projector.toSceneLocal(state.lon, state.lat, -state.depth);
  return {
    x,
    y,
    z,
    t: state.timestamp,
    fix: state.positionTimestamp,
    cap: state.headingDeg,
    tangage: state.pitchDeg ?? 0,
    roulis: state.rollDeg ?? 0,
  };
}
