import type { ColumnMapping } from '../readers/textPoints';

export type ColumnRole = 'x' | 'y' | 'z' | 'ignore';
export type CoordinateKind = 'wgs84' | 'utm';

const Z_NAMES = new Set(['z', 'zdown', 'zup', 'd', 'h']);
const Z_PREFIXES = ['depth', 'prof', 'sound', 'elev', 'height', 'alt', 'bathy', 'value'];

export function headerRoleOf(name: string, kind: CoordinateKind): ColumnRole {
  const n = name.toLowerCase().replace(/["']/g, '').replace(/[^a-z0-9]/g, '');
  if (Z_NAMES.has(n) || Z_PREFIXES.some((p) => n.startsWith(p))) return 'z';
  if (n === 'x' || n === 'xcoord' || n === 'xcoordinate') return 'x';
  if (n === 'y' || n === 'ycoord' || n === 'ycoordinate') return 'y';
  if (kind === 'wgs84') {
    if (n.startsWith('lon')) return 'x';
    if (n.startsWith('lat')) return 'y';
  } else {
    if (n === 'e' || n.startsWith('east') || n.startsWith('utme')) return 'x';
    if (n === 'n' || n.startsWith('north') || n.startsWith('nord') || n.startsWith('utmn')) return 'y';
  }
  return 'ignore';
}

/** One role per column: header names first, then the suggested columns, then the first free ones. */
export function assignColumnRoles(
  header: readonly string[] | null,
  columnCount: number,
  kind: CoordinateKind,
  suggested: ColumnMapping | null,
): ColumnRole[] {
  const roles: ColumnRole[] = Array.from({ length: columnCount }, () => 'ignore');
  const wanted = ['x', 'y', 'z'] as const;
  if (header) {
    for (const role of wanted) {
      const column = roles.findIndex((current, i) => current === 'ignore' && header[i] !== undefined && headerRoleOf(header[i], kind) === role);
      if (column >= 0) roles[column] = role;
    }
  }
  const suggestedColumn = { x: suggested?.lonColumn, y: suggested?.latColumn, z: suggested?.elevationColumn };
  for (const role of wanted) {
    if (roles.includes(role)) continue;
    const preferred = suggestedColumn[role];
    const column = preferred !== undefined && roles[preferred] === 'ignore' ? preferred : roles.indexOf('ignore');
    if (column >= 0) roles[column] = role;
  }
  return roles;
}

/** Gives a role to a column and takes it from any other. */
export function withColumnRole(roles: readonly ColumnRole[], column: number, role: ColumnRole): ColumnRole[] {
  return roles.map((current, i) => (i === column ? role : role !== 'ignore' && current === role ? 'ignore' : current));
}

export function missingRoles(roles: readonly ColumnRole[]): ColumnRole[] {
  return (['x', 'y', 'z'] as const).filter((role) => !roles.includes(role));
}
