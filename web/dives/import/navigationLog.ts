// Reads a ship navigation system's CSV export into track samples. Every line starts with its
// observation type; a line whose next field is "ObsUID" declares that type's columns, and the
// type's later rows are read against the latest declaration.
import type { TraceSample } from '../recording/types';
import { haversineMetres, initialBearingDeg, KNOTS_PER_METRE_PER_SECOND, normalizeDeg } from './navigationGeometry';
import { LineFields } from './lineFields';

export interface NavigationLogResult {
  points: TraceSample[];
  /** No depth channel and no position deep enough to carry one: every depth is 0. */
  depthDefaulted: boolean;
  /** No heading channel: heading comes from consecutive fixes. */
  headingDerived: boolean;
  positionSourceUsed?: string;
  positionSourcesIgnored?: string[];
}

export const NO_POSITION_DATA = 'No position data (LatLongObs/GPSLatLongObs) found in this file.';

const POSITION_TYPES = ['LatLongObs', 'GPSLatLongObs'] as const;
// Shallower than this, an altitude is a vessel antenna's or a surface fix's, not a vehicle's depth.
const SUBSEA_ALTITUDE_M = -15;
const UNNAMED = '(unnamed)';
const FEW_TYPES = 16;

type ChannelKind = 'depth' | 'heading' | 'pitch' | 'roll' | 'speed';
const CHANNEL_KINDS: readonly ChannelKind[] = ['depth', 'heading', 'pitch', 'roll', 'speed'];

interface ChannelColumn {
  /** Its place in CHANNEL_KINDS. */
  kind: number;
  value: number;
  valid: number;
}

interface PositionColumns {
  lat: number;
  lon: number;
  alt: number;
  source: number;
  latValid: number;
  lonValid: number;
}

/** Field indices of one declaration (the type is field 0); -1 where a column is absent. */
interface Declaration {
  time: number;
  channels: ChannelColumn[];
  position: PositionColumns | null;
}

interface Series {
  times: number[];
  values: number[];
}

interface Group {
  name: string;
  times: number[];
  lats: number[];
  lons: number[];
  depths: (number | null)[];
  lowestAltitude: number;
}

interface ObservationType {
  name: string;
  declaration: Declaration | null;
  /** Rows read against a declaration that has the channel's column and a time column, by place in CHANNEL_KINDS. */
  channelRows: number[];
  series: Series[];
  groups: Map<string, Group>;
}

export function parseNavigationLog(text: string): NavigationLogResult {
  const types = readObservations(text);
  const chosen = choosePositions(types);
  if (chosen === null) throw new Error(NO_POSITION_DATA);
  const channels = new Map<ChannelKind, Series>();
  for (const kind of CHANNEL_KINDS) {
    const series = channelOf(types, kind);
    // A channel whose every row was unusable says nothing: the fall-backs apply, and are flagged.
    if (series !== null && series.times.length > 0) channels.set(kind, series);
  }
  const { group, ignored } = chosen;
  const points = samplesOf(group, channels);
  const result: NavigationLogResult = {
    points,
    depthDefaulted: !channels.has('depth') && group.depths.every((d) => d === null),
    headingDerived: !channels.has('heading'),
  };
  if (ignored.length > 0 || group.name !== '') result.positionSourceUsed = group.name || UNNAMED;
  if (ignored.length > 0) result.positionSourcesIgnored = ignored.map((g) => g.name || UNNAMED);
  return result;
}

/** One pass over the lines; only the numbers a position or a channel needs are kept. */
function readObservations(text: string): Map<string, ObservationType> {
  const types = new Map<string, ObservationType>();
  const declared: ObservationType[] = [];
  const fields = new LineFields();
  // Windows tools open their exports with a byte-order mark; it is not part of the first type's name.
  let start = text.charCodeAt(0) === 0xfeff ? 1 : 0;
  while (start < text.length) {
    let end = text.indexOf('\n', start);
    if (end < 0) end = text.length;
    const next = end + 1;
    if (end > start && text.charCodeAt(end - 1) === 13) end--;
    const lineStart = start;
    start = next;
    if (end === lineStart) continue;
    fields.read(text, lineStart, end);
    if (fields.count < 2 || fields.is(0, 'Time')) continue;
    if (fields.is(1, 'ObsUID')) {
      const typeName = fields.field(0);
      let type = types.get(typeName);
      if (type === undefined) {
        type = { name: typeName, declaration: null, channelRows: CHANNEL_KINDS.map(() => 0), series: CHANNEL_KINDS.map(() => ({ times: [], values: [] })), groups: new Map() };
        types.set(typeName, type);
        declared.push(type);
      }
      type.declaration = declare(fields, (POSITION_TYPES as readonly string[]).includes(typeName));
      continue;
    }
    // A log declares a handful of types: comparing in place beats cutting the name out of each
    // line. A file declaring many is looked up by name, so it cannot make the pass quadratic.
    if (declared.length > FEW_TYPES) {
      const type = types.get(fields.field(0));
      if (type?.declaration) readRow(type, type.declaration, fields);
      continue;
    }
    for (const type of declared) {
      if (fields.is(0, type.name)) {
        readRow(type, type.declaration!, fields);
        break;
      }
    }
  }
  return types;
}

function declare(fields: LineFields, positionType: boolean): Declaration {
  const names: string[] = [];
  for (let i = 0; i < fields.count; i++) names.push(fields.field(i).toLowerCase());
  const at = (name: string) => names.indexOf(name, 1);
  const channels: ChannelColumn[] = [];
  CHANNEL_KINDS.forEach((kind, place) => {
    const value = kind === 'speed' ? speedColumn(names) : at(kind);
    if (value < 0) return;
    const own = at(`${names[value]} valid`);
    channels.push({ kind: place, value, valid: own >= 0 ? own : at('valid') });
  });
  const lat = at('latitude');
  const lon = at('longitude');
  const time = at('timestamp');
  const position =
    positionType && time >= 0 && lat >= 0 && lon >= 0
      ? { lat, lon, alt: at('altitude'), source: at('sourcename'), latValid: at('latitude valid'), lonValid: at('longitude valid') }
      : null;
  return { time, channels, position };
}

// "Speed", "SpeedOverGround", "SOG (kn)"…, but never the validity column beside one of them.
function speedColumn(names: readonly string[]): number {
  for (let i = 1; i < names.length; i++) {
    const name = names[i];
    if ((name.startsWith('speed') || name.startsWith('sog')) && !name.endsWith(' valid')) return i;
  }
  return -1;
}

function readRow(type: ObservationType, declaration: Declaration, fields: LineFields) {
  if (declaration.time < 0) return;
  const time = fields.time(declaration.time);
  for (const column of declaration.channels) {
    const kind = column.kind;
    type.channelRows[kind]++;
    if (column.valid >= 0 && fields.is(column.valid, 'False')) continue;
    const value = fields.number(column.value);
    if (!Number.isFinite(value) || !Number.isFinite(time)) continue;
    const series = type.series[kind];
    series.times.push(time);
    series.values.push(value);
  }
  const position = declaration.position;
  if (position === null) return;
  const name = fields.field(position.source);
  let group = type.groups.get(name);
  // Groups keep the order in which their sources first appear, usable rows or not.
  if (group === undefined) {
    group = { name, times: [], lats: [], lons: [], depths: [], lowestAltitude: Infinity };
    type.groups.set(name, group);
  }
  if (position.latValid >= 0 && !fields.is(position.latValid, 'True')) return;
  if (position.lonValid >= 0 && !fields.is(position.lonValid, 'True')) return;
  const lat = fields.number(position.lat);
  const lon = fields.number(position.lon);
  if (!(Math.abs(lat) <= 90) || !(Math.abs(lon) <= 180) || !Number.isFinite(time)) return;
  const altitude = fields.number(position.alt);
  group.times.push(time);
  group.lats.push(lat);
  group.lons.push(lon);
  group.depths.push(altitude < SUBSEA_ALTITUDE_M ? -altitude : null);
  if (altitude < group.lowestAltitude) group.lowestAltitude = altitude;
}

function choosePositions(types: Map<string, ObservationType>): { group: Group; ignored: Group[] } | null {
  for (const typeName of POSITION_TYPES) {
    const groups = [...(types.get(typeName)?.groups.values() ?? [])].filter((g) => g.times.length > 0);
    if (groups.length === 0) continue;
    const group =
      groups.length === 1
        ? groups[0]
        : (groups.find((g) => g.lowestAltitude < SUBSEA_ALTITUDE_M) ??
          groups.reduce((best, g) => (g.times.length > best.times.length ? g : best)));
    return { group: sortGroup(group), ignored: groups.filter((g) => g !== group) };
  }
  return null;
}

/** The order that sorts the times, stable; null when they are sorted already (the usual case). */
function sortingOrder(times: readonly number[]): number[] | null {
  for (let i = 1; i < times.length; i++) {
    if (times[i] < times[i - 1]) return times.map((_, j) => j).sort((a, b) => times[a] - times[b]);
  }
  return null;
}

function sortGroup(group: Group): Group {
  const order = sortingOrder(group.times);
  if (order === null) return group;
  return {
    ...group,
    times: order.map((i) => group.times[i]),
    lats: order.map((i) => group.lats[i]),
    lons: order.map((i) => group.lons[i]),
    depths: order.map((i) => group.depths[i]),
  };
}

function channelOf(types: Map<string, ObservationType>, kind: ChannelKind): Series | null {
  // A Map iterates in insertion order: the order in which the types were first declared.
  for (const type of types.values()) {
    const place = CHANNEL_KINDS.indexOf(kind);
    if (type.channelRows[place] === 0) continue;
    const series = type.series[place];
    const order = sortingOrder(series.times);
    return order === null ? series : { times: order.map((i) => series.times[i]), values: order.map((i) => series.values[i]) };
  }
  return null;
}

/** Reads a sorted series at ascending times with one cursor, holding its ends. */
function channelReader(series: Series, angular: boolean): (t: number) => number {
  const { times, values } = series;
  let j = 0;
  return (t) => {
    while (j + 1 < times.length && times[j + 1] <= t) j++;
    if (t <= times[j] || j + 1 === times.length) return angular ? normalizeDeg(values[j]) : values[j];
    const f = (t - times[j]) / (times[j + 1] - times[j]);
    const a = values[j];
    const b = values[j + 1];
    if (!angular) return a + (b - a) * f;
    const shorter = ((((b - a) % 360) + 540) % 360) - 180;
    return normalizeDeg(a + shorter * f);
  };
}

function samplesOf(group: Group, channels: Map<ChannelKind, Series>): TraceSample[] {
  const read = (kind: ChannelKind) => {
    const series = channels.get(kind);
    return series ? channelReader(series, kind === 'heading') : null;
  };
  const [depth, heading, pitch, roll, speed] = CHANNEL_KINDS.map(read);
  const { times, lats, lons, depths } = group;
  const last = times.length - 1;
  return times.map((timestamp, i) => {
    const p = i > 0 ? i - 1 : i;
    const n = i < last ? i + 1 : i;
    const elapsedS = (times[n] - times[p]) / 1000;
    return {
      timestamp,
      lat: lats[i],
      lon: lons[i],
      depth: depth ? depth(timestamp) : (depths[i] ?? 0),
      headingDeg: heading ? heading(timestamp) : initialBearingDeg(lats[p], lons[p], lats[n], lons[n]),
      pitchDeg: pitch ? pitch(timestamp) : null,
      rollDeg: roll ? roll(timestamp) : null,
      speedKn: speed
        ? speed(timestamp)
        : elapsedS > 0
          ? (haversineMetres(lats[p], lons[p], lats[n], lons[n]) / elapsedS) * KNOTS_PER_METRE_PER_SECOND
          : null,
    };
  });
}
