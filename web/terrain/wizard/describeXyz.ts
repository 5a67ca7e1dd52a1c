// The Describe step's changes, each applied to the mapping state at once.
import type { XyzDelimiter } from '../readers/textPoints';
import { assignColumnRoles, withColumnRole, missingRoles, type ColumnRole } from './columnRoles';
import type { MappingState } from './wizardState';
import { columnValues, depthSignReason, guessColumnRole, guessElevationSign, splitFields, type SignHint, type XyzAnalysis } from './xyzAnalysis';

export function rowsOf(state: Pick<MappingState, 'lines' | 'delimiter'>): string[][] {
  return state.lines.map((line) => splitFields(line, state.delimiter));
}

export function columnCountOf(rows: readonly string[][]): number {
  return rows.reduce((most, row) => Math.max(most, row.length), 0);
}

export function headerOf(state: Pick<MappingState, 'lines' | 'delimiter' | 'hasHeader'>): string[] | null {
  return state.hasHeader ? (rowsOf(state)[0] ?? null) : null;
}

export function dataRowsOf(state: Pick<MappingState, 'lines' | 'delimiter' | 'hasHeader'>): string[][] {
  const rows = rowsOf(state);
  return state.hasHeader ? rows.slice(1) : rows;
}

function zHint(state: MappingState, roles: readonly ColumnRole[]): SignHint {
  const header = headerOf(state);
  const z = roles.indexOf('z');
  return header && z >= 0 && header[z] !== undefined ? guessColumnRole(header[z]).hint : null;
}

function zValues(state: MappingState, roles: readonly ColumnRole[]): number[] {
  const z = roles.indexOf('z');
  return z < 0 ? [] : columnValues(dataRowsOf(state), z, state.delimiter);
}

function withSign(state: MappingState): MappingState {
  const signHint = zHint(state, state.roles);
  if (state.signTouched) return { ...state, signHint };
  return { ...state, signHint, elevationSign: guessElevationSign(zValues(state, state.roles), signHint) };
}

export function mappingStateOf(file: File, analysis: XyzAnalysis, lines: string[], signHint: SignHint, tooLarge: string | null): MappingState {
  const system = analysis.suggestedCoordinateSystem;
  const header = analysis.hasHeader ? (analysis.previewRows[0] ?? null) : null;
  const columnCount = columnCountOf(analysis.previewRows);
  return {
    step: 'mapping',
    file,
    analysis,
    lines,
    roles: assignColumnRoles(header, columnCount, system.kind, analysis.suggestedMapping),
    coordinateKind: system.kind,
    utmZone: system.kind === 'utm' && system.zone >= 1 ? system.zone : null,
    hemisphere: system.kind === 'utm' ? system.hemisphere : 'N',
    hasHeader: analysis.hasHeader,
    delimiter: analysis.delimiter,
    elevationSign: analysis.suggestedElevationSign,
    signTouched: false,
    signHint,
    tooLarge,
  };
}

export function changeDelimiter(state: MappingState, delimiter: XyzDelimiter): MappingState {
  const next = { ...state, delimiter };
  const rows = rowsOf(next);
  const roles = assignColumnRoles(headerOf(next), columnCountOf(rows), next.coordinateKind, null);
  return withSign({ ...next, roles });
}

export function changeCoordinates(state: MappingState, kind: 'wgs84' | 'utm'): MappingState {
  if (kind === 'wgs84') return { ...state, coordinateKind: kind };
  const suggested = state.analysis.suggestedCoordinateSystem;
  return {
    ...state,
    coordinateKind: kind,
    utmZone: state.utmZone ?? state.analysis.suggestedUtmZone,
    hemisphere: suggested.kind === 'utm' ? suggested.hemisphere : 'N',
  };
}

export function changeZone(state: MappingState, zone: number | null): MappingState {
  return { ...state, utmZone: zone === null || !Number.isFinite(zone) ? null : Math.min(60, Math.max(1, Math.round(zone))) };
}

export function changeRole(state: MappingState, column: number, role: ColumnRole): MappingState {
  const roles = withColumnRole(state.roles, column, role);
  const next = { ...state, roles };
  return role === 'z' ? withSign(next) : { ...next, signHint: zHint(next, roles) };
}

export function changeHeader(state: MappingState, hasHeader: boolean): MappingState {
  return withSign({ ...state, hasHeader });
}

export function touchSign(state: MappingState, depth: boolean): MappingState {
  return { ...state, elevationSign: depth ? 'depth' : 'elevation', signTouched: true };
}

/** The note after the depth switch, or null. */
export function signNote(state: MappingState): string | null {
  if (state.signTouched || state.elevationSign !== 'depth') return null;
  const reason = depthSignReason(zValues(state, state.roles), state.signHint);
  if (reason === 'positive') return 'set because every value is positive';
  if (reason === 'name') return 'set by the column name';
  return null;
}

export const ROLE_NAMES = { x: ['Longitude', 'Easting'], y: ['Latitude', 'Northing'] } as const;

export function missingRolesText(state: MappingState): string | null {
  const missing = missingRoles(state.roles);
  if (missing.length === 0) return null;
  const utm = state.coordinateKind === 'utm' ? 1 : 0;
  const names = missing.map((role) => (role === 'z' ? 'the depth' : ROLE_NAMES[role as 'x' | 'y'][utm]));
  return `Choose a column for ${names.join(' and ')} in the header above.`;
}

export function canImportMapping(state: MappingState): boolean {
  return state.tooLarge === null && !(state.coordinateKind === 'utm' && state.utmZone === null) && missingRoles(state.roles).length === 0;
}
