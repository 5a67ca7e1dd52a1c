import { compareKinds, isSiteKind, siteKindInfo } from '../folders/kinds';
import { countPhrase, type SiteRef } from '../folders/siteRef';

/** "3 terrains", "1 measurement"… per kind, most numerous first, then in kind order. */
export function kindCounts(refs: readonly { kind: string }[]): string[] {
  const counts = new Map<string, number>();
  for (const ref of refs) counts.set(ref.kind, (counts.get(ref.kind) ?? 0) + 1);
  return [...counts]
    .sort((a, b) => b[1] - a[1] || compareKinds(a[0], b[0]))
    .map(([kind, n]) => (isSiteKind(kind) ? countPhrase(Array.from({ length: n }, () => ({ kind }))) : `${n} ${n === 1 ? 'item' : 'items'}`));
}

export function joinAnd(parts: readonly string[]): string {
  if (parts.length <= 1) return parts.join('');
  return `${parts.slice(0, -1).join(', ')} and ${parts[parts.length - 1]}`;
}

/** The name of a single named item, else the count phrase. */
export function itemsText(refs: readonly SiteRef[], nameOf: (ref: SiteRef) => string | null): string {
  if (refs.length === 1) {
    const name = nameOf(refs[0]);
    if (name) return name;
  }
  return countPhrase(refs);
}

const plural = (n: number, one: string, many: string) => `${n} ${n === 1 ? one : many}`;

/** What deleting terrains takes with them; `draped` counts the layers on them that are not deleted themselves. */
export function terrainSentence(terrains: number, draped: { imagery: number; vectors: number }): string {
  const parts: string[] = [];
  if (draped.imagery > 0) parts.push(plural(draped.imagery, 'imagery layer', 'imagery layers'));
  if (draped.vectors > 0) parts.push(plural(draped.vectors, 'shapefile', 'shapefiles'));
  if (parts.length === 0) return 'Deleting a terrain also deletes its measurements.';
  return `Deleting a terrain also deletes its measurements, and the ${parts.join(' and ')} draped on ${terrains === 1 ? 'it' : 'them'}.`;
}

const KEEPS_ORIGINAL = new Set(['terrain', 'imagery', 'vector', 'model', 'ctd']);

export interface DeletionFacts {
  refs: readonly SiteRef[];
  nameOf: (ref: SiteRef) => string | null;
  attachments: number;
  draped: { imagery: number; vectors: number };
}

export interface DeletionQuestion {
  titre: string;
  libelle: string;
  message: string;
}

export function deletionQuestion({ refs, nameOf, attachments, draped }: DeletionFacts): DeletionQuestion {
  const phrase = countPhrase(refs);
  const one = refs.length === 1 && isSiteKind(refs[0].kind) ? siteKindInfo(refs[0].kind).one : null;
  const name = refs.length === 1 ? nameOf(refs[0]) : null;
  const sentences: string[] = [];
  sentences.push(one !== null ? `The ${one} is removed from the project.` : `${joinAnd(kindCounts(refs))} are removed from the project.`);
  if (attachments === 1) sentences.push('Its attached file goes too.');
  else if (attachments > 1) sentences.push(`Their ${attachments} attached files go too.`);
  const terrains = refs.filter((ref) => ref.kind === 'terrain').length;
  if (terrains > 0) sentences.push(terrainSentence(terrains, draped));
  const originals = refs.filter((ref) => KEEPS_ORIGINAL.has(ref.kind)).length;
  if (originals === 1) sentences.push('Your original file is not touched.');
  else if (originals > 1) sentences.push('Your original files are not touched.');
  sentences.push("This can't be undone.");
  return {
    titre: name ? `Delete “${name}”?` : `Delete ${phrase}?`,
    libelle: one !== null ? `Delete ${one}` : `Delete ${phrase}`,
    message: sentences.join(' '),
  };
}

export interface FolderDeletionFacts {
  name: string;
  members: readonly SiteRef[];
  subfolders: number;
  draped: { imagery: number; vectors: number };
}

export interface FolderDeletionTexts {
  titre: string;
  texte: string;
  /** null when nothing in it can be deleted (dives only). */
  caseACocher: string | null;
  avertissement: string;
  bouton: string;
  boutonAvec: string;
}

const sameKind = (refs: readonly SiteRef[]) => refs.every((ref) => ref.kind === refs[0]?.kind);

/** Where the members go back: their family's name, or "their families" for mixed kinds. */
export function familiesText(refs: readonly SiteRef[]): string {
  const first = refs[0];
  return first && sameKind(refs) && isSiteKind(first.kind) ? siteKindInfo(first.kind).familyLabel : 'their families';
}

export function folderDeletionTexts({ name, members, subfolders, draped }: FolderDeletionFacts): FolderDeletionTexts {
  const deletable = members.filter((ref) => ref.kind !== 'plongee');
  const dives = members.length - deletable.length;
  let texte = `Its ${countPhrase(members)} ${members.length === 1 ? 'goes' : 'go'} back to ${familiesText(members)}.`;
  if (subfolders === 1) texte += ' Its subfolder goes too.';
  else if (subfolders > 1) texte += ` Its ${subfolders} subfolders go too.`;
  const kinds = kindCounts(deletable);
  const caseACocher =
    deletable.length === 0 ? null : `Also delete its ${countPhrase(deletable)}${kinds.length > 1 ? ` (${kinds.join(', ')})` : ''}`;
  const warning = ["This can't be undone. Their photos and files are removed too."];
  const terrains = deletable.filter((ref) => ref.kind === 'terrain').length;
  if (terrains > 0) warning.push(terrainSentence(terrains, draped));
  if (dives === 1) warning.push('Its dive goes back to Dives.');
  else if (dives > 1) warning.push(`Its ${dives} dives go back to Dives.`);
  return {
    titre: `Delete folder “${name}”?`,
    texte,
    caseACocher,
    avertissement: warning.join(' '),
    bouton: 'Delete folder',
    boutonAvec: `Delete folder and ${countPhrase(deletable)}`,
  };
}

/** The text of an item move. */
export function moveText(items: string, target: string | null, fromOne: string | null): string {
  if (target !== null) return `Moved ${items} to ${target}`;
  return fromOne !== null ? `Moved ${items} out of ${fromOne}` : `Moved ${items} out of their folders`;
}
