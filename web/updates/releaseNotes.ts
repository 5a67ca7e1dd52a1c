import RELEASE_NOTES_TEXT from './RELEASE_NOTES.md?raw';

export { RELEASE_NOTES_TEXT };

export interface ReleaseNotesSection {
  heading: string;
  items: string[];
}

export interface ReleaseNotesEntry {
  version: string;
  date: string | null;
  sections: ReleaseNotesSection[];
}

/** Maintenance sections the crew has no use for. */
export const HIDDEN_RELEASE_HEADINGS: ReadonlySet<string> = new Set([
  'tests',
  'build system',
  'continuous integration',
  'miscellaneous chores',
  'chores',
  'code refactoring',
  'refactoring',
  'styles',
  'documentation',
]);

export const HIDDEN_RELEASE_SCOPES: ReadonlySet<string> = new Set([
  'ci',
  'build',
  'deps',
  'deps-dev',
  'test',
  'tests',
  'bench',
  'dev',
  'tooling',
  'lint',
  'release',
  'docs',
  'refactor',
  'chore',
]);

const VERSION_HEADING = /^##\s*\[([^\]]+)\]/;
const DATE = /\d{4}-\d{2}-\d{2}/;
const SECTION_HEADING = /^###\s*(.+)$/;
const ITEM = /^[-*]\s+(.+)$/;
const COMMIT_REFERENCE = /\s*\(\[[0-9a-f]{7,40}\]\([^()]*\)\)\s*$/;
const SCOPE = /^\*\*([^*:]+):\*\*\s*/;

/** The item as the crew reads it, or null when it is dropped. */
export function cleanReleaseItem(raw: string): string | null {
  let text = raw.trim().replace(COMMIT_REFERENCE, '');
  const scope = SCOPE.exec(text);
  if (scope) {
    if (HIDDEN_RELEASE_SCOPES.has(scope[1].trim().toLowerCase())) return null;
    text = text.slice(scope[0].length);
  }
  text = text.trim();
  return text === '' ? null : text[0].toUpperCase() + text.slice(1);
}

export function parseReleaseNotes(text: string): ReleaseNotesEntry[] {
  const entries: ReleaseNotesEntry[] = [];
  const lost = new Set<ReleaseNotesSection>();
  let entry: ReleaseNotesEntry | null = null;
  let section: ReleaseNotesSection | null = null;
  let hidden = false;
  for (const line of text.replace(/\r\n/g, '\n').split('\n')) {
    const version = VERSION_HEADING.exec(line);
    if (version) {
      entry = { version: version[1], date: DATE.exec(line)?.[0] ?? null, sections: [] };
      entries.push(entry);
      section = null;
      hidden = false;
      continue;
    }
    if (!entry) continue;
    const heading = SECTION_HEADING.exec(line);
    if (heading) {
      const name = heading[1].trim();
      hidden = HIDDEN_RELEASE_HEADINGS.has(name.toLowerCase());
      section = hidden ? null : { heading: name, items: [] };
      if (section) entry.sections.push(section);
      continue;
    }
    const item = ITEM.exec(line);
    if (item && section && !hidden) {
      const cleaned = cleanReleaseItem(item[1]);
      if (cleaned === null) lost.add(section);
      else section.items.push(cleaned);
    }
  }
  for (const each of entries) {
    each.sections = each.sections.filter((s) => s.items.length > 0 || !lost.has(s));
  }
  return entries;
}

const NOTES = parseReleaseNotes(RELEASE_NOTES_TEXT);

/** This build's release notes, parsed once. */
export function getReleaseNotes(): ReleaseNotesEntry[] {
  return NOTES;
}
