export type FamilyKey = 'points' | 'terrains' | 'imagery' | 'vectors' | 'measurements' | 'context' | 'models' | 'casts';

/** Whether each kind is shown as a whole; an item is drawn when its own flag and its family's both hold. */
export type Families = Readonly<Record<FamilyKey, boolean>>;

export const ALL_FAMILIES_SHOWN: Families = {
  points: true,
  terrains: true,
  imagery: true,
  vectors: true,
  measurements: true,
  context: true,
  models: true,
  casts: true,
};

/** A hidden family whose list has become empty is switched back on, so the next item shows. */
export function familiesAfterLists(families: Families, counts: Partial<Record<FamilyKey, number>>): Families {
  let next: Families | null = null;
  for (const key of Object.keys(counts) as FamilyKey[]) {
    if (counts[key] === 0 && !families[key]) next = { ...(next ?? families), [key]: true };
  }
  return next ?? families;
}

export function setFamily(families: Families, key: FamilyKey, shown: boolean): Families {
  return families[key] === shown ? families : { ...families, [key]: shown };
}
