import { normalizeText } from '../../shell';
import type { Poi } from './poiRecord';

const collapsed = (text: string) => text.replace(/\s+/g, ' ').trim();

/** The list with the tag added, or null when it is empty or already there; a known tag keeps its written form. */
export function addPoiTag(tags: readonly string[], text: string, knownTags: readonly string[] = []): string[] | null {
  const tag = collapsed(text);
  const key = normalizeText(tag);
  if (key === '' || tags.some((t) => normalizeText(t) === key)) return null;
  const known = knownTags.find((t) => normalizeText(t) === key);
  return [...tags, known ?? tag];
}

// The last answer with the tag lists it read: an edit that leaves every point's tags as they were
// (a comment typed, a point moved) is answered without reading ten thousand points again.
let lastRead: { lists: (readonly string[])[]; tags: readonly string[] } | null = null;

/** Every tag of the points, the first written form met per normalised form, sorted. */
export function allTagsOf(pois: readonly Pick<Poi, 'tags'>[]): string[] {
  if (lastRead && sameLists(lastRead.lists, pois)) return [...lastRead.tags];
  const tags = readTags(pois);
  lastRead = { lists: pois.map((poi) => poi.tags), tags };
  return [...tags];
}

function sameLists(lists: readonly (readonly string[])[], pois: readonly Pick<Poi, 'tags'>[]): boolean {
  if (lists.length !== pois.length) return false;
  for (let i = 0; i < lists.length; i += 1) if (pois[i].tags !== lists[i]) return false;
  return true;
}

function readTags(pois: readonly Pick<Poi, 'tags'>[]): string[] {
  const seen = new Map<string, string>();
  for (const poi of pois) {
    for (const tag of poi.tags) {
      const key = normalizeText(tag);
      if (key !== '' && !seen.has(key)) seen.set(key, tag);
    }
  }
  return [...seen.values()].sort((a, b) => a.localeCompare(b));
}

/** A bulk tag change on one point's list: added tags appended, removed ones and repeats dropped (first form wins). */
export function changedTags(tags: readonly string[], addTags: readonly string[], removeTags: readonly string[]): string[] {
  const removed = new Set(removeTags.map(normalizeText));
  const kept = new Set<string>();
  const out: string[] = [];
  for (const tag of [...tags, ...addTags.map(collapsed)]) {
    const key = normalizeText(tag);
    if (key === '' || removed.has(key) || kept.has(key)) continue;
    kept.add(key);
    out.push(tag);
  }
  return out;
}
