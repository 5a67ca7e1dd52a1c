export interface PaletteCommand {
  id: string;
  section: string;
  libelle: string;
  motsCles?: string;
  raccourci?: string;
  indisponible?: boolean;
  faire: () => void;
}

export interface PaletteSection {
  section: string;
  commandes: PaletteCommand[];
}

/** Every piece of the query must occur in the command's text; the caller's order is kept, no ranking. */
export function filterPaletteCommands(commands: readonly PaletteCommand[], query: string): PaletteCommand[] {
  const pieces = query.toLowerCase().split(/\s+/).filter((p) => p !== '');
  return commands.filter((c) => {
    if (c.indisponible) return false;
    const text = `${c.libelle} ${c.section} ${c.motsCles ?? ''}`.toLowerCase();
    return pieces.every((p) => text.includes(p));
  });
}

/** Groups by adjacency only: a section that comes back later opens a second group. */
export function groupBySection(commands: readonly PaletteCommand[]): PaletteSection[] {
  const groups: PaletteSection[] = [];
  for (const c of commands) {
    const last = groups[groups.length - 1];
    if (last && last.section === c.section) last.commandes.push(c);
    else groups.push({ section: c.section, commandes: [c] });
  }
  return groups;
}
