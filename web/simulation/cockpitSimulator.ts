import type { VehicleState } from '../fleet';
import type { EnuProjector } from '../geo';
import { bearingDeg, DEG, wrapDifference, wrapHeading } from './angles';
import { automatedCommand } from './cockpitAutomation';
import {
  idleCommands,
  type CockpitCommand,
  type CockpitDestination,
  type CockpitPose,
  type CockpitReading,
  type CockpitSettings,
  type CockpitWaypoint,
  type CurrentVector,
  type Sondeur,
} from './cockpitTypes';
import { currentProfile, type CurrentProfile } from './currentAtDepth';
import { clamp } from './numbers';
import { vehicleClassPresets, type VehicleClassParameters } from './vehicleClasses';

export const MAX_ADVANCE_S = 0.25;
export const MAX_STEP_S = 0.05;
export const FLOOR_CLEARANCE_M = 1.2;
export const CEILING_Y = -0.5;
export const KNOTS_PER_MS = 1.943844;
// Sums of 0.05 s steps drift by an ulp; without this a due command would land a sub-step late.
const CLOCK_SLACK_S = 1e-9;
const TAUT_FRACTION = 0.98;
const CAGE_BELOW_Y = -0.5;

interface QueuedCommand {
  /** Due time on the simulated clock, s. */
  a: number;
  c: CockpitCommand;
}

const AXES = ['avant', 'travers', 'vertical', 'lacet'] as const;

function initialSettings(): CockpitSettings {
  return {
    engin: vehicleClassPresets.observation.parametres,
    latenceMs: 0,
    courants: null,
    ombilical: null,
    altitudeCroisiere: 5,
  };
}

/** The share of the way to its target that each first-order response moves in dt: 1 − e^(−dt/τ). */
interface ResponseGains {
  dt: number;
  engin: VehicleClassParameters;
  avant: number;
  travers: number;
  vertical: number;
  lacet: number;
  assiette: number;
}

function responseGains(dt: number, engin: VehicleClassParameters): ResponseGains {
  const gain = (tau: number) => 1 - Math.exp(-dt / tau);
  const { tau } = engin;
  return {
    dt,
    engin,
    avant: gain(tau.avant),
    travers: gain(tau.travers),
    vertical: gain(tau.vertical),
    lacet: gain(tau.lacet),
    assiette: gain(tau.assiette),
  };
}

/** One simulated vehicle for the cockpit. It has no timer: it advances only when asked with a time. */
export class CockpitSimulator {
  sondeur: Sondeur;
  x: number;
  y: number;
  z: number;
  cap: number;
  u = 0;
  v = 0;
  w = 0;
  r = 0;
  tangage = 0;
  roulis = 0;
  fond: number | null;
  consigne: CockpitCommand = { ...idleCommands };
  commandes: CockpitCommand = { ...idleCommands };
  enAttente: QueuedCommand[] = [];
  effectives: CockpitCommand = { ...idleCommands };
  route: CockpitWaypoint[] = [];
  indexRoute = 0;
  autopilote = false;
  atteinte = false;
  station: { x: number; z: number } | null = null;
  altitudeTenue: number | null = null;
  dernierTemps: number | null = null;
  depart: number | null = null;
  duree = 0;
  horloge = 0;
  reglages: CockpitSettings;
  courantIci: CurrentVector = { est: 0, nord: 0 };
  ombilicalTendu = false;
  // Almost every step is 0.05 s of one class in the same currents: work the exponentials and the
  // current layers out once.
  #gains: ResponseGains | null = null;
  #profile: { courants: CockpitSettings['courants']; at: CurrentProfile } | null = null;

  constructor(pose: CockpitPose, sondeur: Sondeur, reglages?: Partial<CockpitSettings>) {
    this.sondeur = sondeur;
    this.x = pose.x;
    this.y = pose.y;
    this.z = pose.z;
    this.cap = wrapHeading(pose.cap);
    this.reglages = { ...initialSettings(), ...reglages };
    this.fond = this.seabed();
    this.applyWaterLimits();
  }

  /** Takes effect at the next step. Settings are replaced through here, never changed in place. */
  regler(partial: Partial<CockpitSettings>): void {
    this.reglages = { ...this.reglages, ...partial };
  }

  commander(partial: Partial<CockpitCommand>): void {
    const next = { ...this.consigne };
    for (const axis of AXES) {
      const value = partial[axis];
      if (value !== undefined) next[axis] = clamp(value, -1, 1);
    }
    if (partial.turbo !== undefined) next.turbo = partial.turbo;
    this.consigne = next;
    if (this.reglages.latenceMs <= 0) this.applyCommand({ ...next });
    else this.enAttente.push({ a: this.horloge + this.reglages.latenceMs / 1000, c: { ...next } });
  }

  viser(waypoint: CockpitWaypoint | null): void {
    this.viserRoute(waypoint ? [waypoint] : []);
  }

  /** Sets the route without engaging the autopilot; an empty route disengages it. */
  viserRoute(list: readonly CockpitWaypoint[]): void {
    this.route = list.map((p) => ({ nom: p.nom, x: p.x, z: p.z }));
    this.indexRoute = 0;
    this.atteinte = false;
    this.station = null;
    if (this.route.length === 0) this.autopilote = false;
  }

  /** Refused without a current waypoint or once the route is completed; engaging releases the altitude hold. */
  piloterAuto(on: boolean): void {
    this.autopilote = on && this.route[this.indexRoute] !== undefined && !this.atteinte;
    if (this.autopilote) this.altitudeTenue = null;
  }

  /** Holds the present altitude; impossible over an unknown seabed. */
  tenirAltitude(on: boolean): void {
    this.altitudeTenue = on && this.fond !== null ? this.y - this.fond : null;
  }

  /** Releases the controls; the automation states stay as they are. */
  lacher(): void {
    this.consigne = { ...idleCommands };
    this.commandes = { ...idleCommands };
    this.enAttente = [];
  }

  /** Advances to nowMs (a monotonic clock): at most 0.25 s per call, in steps of at most 0.05 s. */
  avancerJusqua(nowMs: number): void {
    if (this.dernierTemps === null || this.depart === null) {
      this.dernierTemps = nowMs;
      this.depart = nowMs;
      return;
    }
    // Callers share one simulator; an earlier time must not fly an interval twice.
    if (nowMs < this.dernierTemps) return;
    let elapsed = Math.min((nowMs - this.dernierTemps) / 1000, MAX_ADVANCE_S);
    this.dernierTemps = nowMs;
    this.duree = (nowMs - this.depart) / 1000;
    // The residue of subtracting 0.05 s steps is rounding, not time.
    while (elapsed > CLOCK_SLACK_S) {
      const dt = Math.min(elapsed, MAX_STEP_S);
      this.avancer(dt);
      elapsed -= dt;
    }
  }

  /** One step of dt seconds. */
  avancer(dt: number): void {
    this.horloge += dt;
    this.applyDueCommands();
    const c = automatedCommand(this);
    this.effectives = c;

    const P = this.reglages.engin;
    const targetU = c.avant >= 0 ? c.avant * P.avant * (c.turbo ? P.turbo.avant : 1) : c.avant * P.arriere;
    const targetV = c.travers * P.travers * (c.turbo ? P.turbo.travers : 1);
    const targetW = c.vertical * P.verticale * (c.turbo ? P.turbo.vertical : 1);
    const targetR = c.lacet * P.lacet;
    let g = this.#gains;
    if (!g || g.dt !== dt || g.engin !== P) g = this.#gains = responseGains(dt, P);
    this.u += (targetU - this.u) * g.avant;
    this.v += (targetV - this.v) * g.travers;
    this.w += (targetW - this.w) * g.vertical;
    this.r += (targetR - this.r) * g.lacet;
    this.cap = wrapHeading(this.cap + this.r * dt);

    // The height fraction uses the seabed of the previous step.
    this.courantIci = this.currentHere();
    const h = this.cap * DEG;
    const sin = Math.sin(h), cos = Math.cos(h);
    this.x += (this.u * sin + this.v * cos + this.courantIci.est) * dt;
    this.z += (-this.u * cos + this.v * sin - this.courantIci.nord) * dt;
    this.y += this.w * dt;

    const pitchTarget = clamp((6 * this.w) / P.verticale - (2 * Math.max(this.u, 0)) / P.avant, -12, 12);
    const rollTarget = clamp((4 * this.r) / P.lacet, -8, 8);
    this.tangage += (pitchTarget - this.tangage) * g.assiette;
    this.roulis += (rollTarget - this.roulis) * g.assiette;

    this.fond = this.seabed();
    this.applyWaterLimits();
    this.applyTether(sin, cos);
  }

  lire(): CockpitReading {
    const ground = this.groundVelocity();
    const vitesse = Math.hypot(ground.east, ground.south);
    const route = vitesse <= 1e-6 ? this.cap : bearingDeg(ground.east, ground.south);
    const vitesseEau = Math.hypot(this.u, this.v);
    const anchor = this.reglages.ombilical;
    const currents = this.reglages.courants;
    return {
      x: this.x,
      y: this.y,
      z: this.z,
      cap: this.cap,
      tangage: this.tangage,
      roulis: this.roulis,
      vitesse,
      vitesseEau,
      route,
      derive: vitesseEau > 0.3 ? wrapDifference(route - this.cap) : 0,
      vitesseVerticale: this.w,
      fond: this.fond,
      altitude: this.fond === null ? null : this.y - this.fond,
      commandes: { ...this.effectives },
      duree: this.duree,
      destination: this.lireDestination(),
      autopilote: this.autopilote,
      altitudeTenue: this.altitudeTenue,
      station: this.station !== null,
      courant:
        currents && currents.actif === true
          ? {
              vitesse: Math.hypot(this.courantIci.est, this.courantIci.nord),
              direction: wrapHeading(Math.atan2(this.courantIci.est, this.courantIci.nord) / DEG),
            }
          : null,
      ombilical: anchor
        ? {
            distance: Math.hypot(this.x - anchor.x, this.y - anchor.y, this.z - anchor.z),
            longueur: anchor.longueur,
            tendu: this.ombilicalTendu,
            depuisCage: anchor.y < CAGE_BELOW_Y,
          }
        : null,
    };
  }

  lireDestination(): CockpitDestination | null {
    const target = this.route[this.indexRoute];
    if (!target) return null;
    const dx = target.x - this.x;
    const dz = target.z - this.z;
    const relevement = bearingDeg(dx, dz);
    return {
      nom: target.nom,
      distance: Math.hypot(dx, dz),
      relevement,
      relatif: wrapDifference(relevement - this.cap),
      atteinte: this.atteinte,
      rang: this.indexRoute + 1,
      total: this.route.length,
    };
  }

  /** Advances to nowMs, then gives the vehicle's state stamped with the wall-clock time. */
  etatVehicule(projector: Pick<EnuProjector, 'toGeodetic'>, vehicleId: string, nowMs: number): VehicleState {
    this.avancerJusqua(nowMs);
    const where = projector.toGeodetic(this.x, -this.z, this.y);
    const ground = this.groundVelocity();
    return {
      vehicleId,
      timestamp: Date.now(),
      lat: where.lat,
      lon: where.lon,
      depth: -where.elevation,
      hasDepth: true,
      headingDeg: this.cap,
      pitchDeg: this.tangage,
      rollDeg: this.roulis,
      speedKn: Math.hypot(ground.east, ground.south) * KNOTS_PER_MS,
      source: 'cockpit',
    };
  }

  private seabed(): number | null {
    const h = this.sondeur(this.x, this.z);
    return h === null || !Number.isFinite(h) ? null : h;
  }

  private applyDueCommands(): void {
    if (this.enAttente.length === 0) return;
    const due = this.horloge + CLOCK_SLACK_S;
    const waiting: QueuedCommand[] = [];
    for (const entry of this.enAttente) {
      if (entry.a <= due) this.applyCommand(entry.c);
      else waiting.push(entry);
    }
    this.enAttente = waiting;
  }

  private applyCommand(c: CockpitCommand): void {
    this.commandes = c;
    if (c.avant !== 0 || c.travers !== 0 || c.lacet !== 0 || c.vertical !== 0) {
      this.autopilote = false;
      this.station = null;
    }
    if (c.vertical !== 0) this.altitudeTenue = null;
  }

  private currentHere(): CurrentVector {
    const currents = this.reglages.courants;
    if (!currents || currents.actif !== true) return { est: 0, nord: 0 };
    // Over an unknown seabed, or one at or above sea level, the whole column is surface water.
    const fraction = this.fond === null || this.fond >= 0 ? 1 : (this.y - this.fond) / -this.fond;
    if (this.#profile?.courants !== currents) this.#profile = { courants: currents, at: currentProfile(currents) };
    return this.#profile.at(fraction, this.horloge);
  }

  private applyWaterLimits(): void {
    if (this.fond !== null && this.y < this.fond + FLOOR_CLEARANCE_M) {
      this.y = this.fond + FLOOR_CLEARANCE_M;
      if (this.w < 0) this.w = 0;
    }
    // The ceiling wins where the seabed lies above −1.7 m.
    if (this.y > CEILING_Y) {
      this.y = CEILING_Y;
      if (this.w > 0) this.w = 0;
    }
  }

  /** sin and cos of the heading, which the step has already worked out. */
  private applyTether(sin: number, cos: number): void {
    const anchor = this.reglages.ombilical;
    if (!anchor) {
      this.ombilicalTendu = false;
      return;
    }
    const dx = this.x - anchor.x, dy = this.y - anchor.y, dz = this.z - anchor.z;
    const length = Math.sqrt(dx * dx + dy * dy + dz * dz);
    this.ombilicalTendu = length >= TAUT_FRACTION * anchor.longueur;
    if (!(length > anchor.longueur && length >= 1e-6)) return;
    const k = anchor.longueur / length;
    this.x = anchor.x + dx * k;
    this.y = anchor.y + dy * k;
    this.z = anchor.z + dz * k;
    // Only the water-relative velocity is checked: the current is not part of it.
    const nx = dx / length, ny = dy / length, nz = dz / length;
    let east = this.u * sin + this.v * cos;
    let up = this.w;
    let south = -this.u * cos + this.v * sin;
    const outward = east * nx + up * ny + south * nz;
    if (outward <= 0) return;
    east -= outward * nx;
    up -= outward * ny;
    south -= outward * nz;
    this.u = east * sin - south * cos;
    this.v = east * cos + south * sin;
    this.w = up;
  }

  private groundVelocity(): { east: number; south: number } {
    const h = this.cap * DEG;
    const sin = Math.sin(h), cos = Math.cos(h);
    return {
      east: this.u * sin + this.v * cos + this.courantIci.est,
      south: -this.u * cos + this.v * sin - this.courantIci.nord,
    };
  }
}
