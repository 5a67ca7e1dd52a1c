/** Where the active terrain goes when one is deleted. */
export interface ActiveAfterDeletion {
  /** The terrain to make active, or null for none; undefined leaves the active one. */
  actif: string | null | undefined;
  fermerProprietes: boolean;
}

export function activeAfterDeletion(
  terrainIds: readonly string[],
  goneId: string,
  activeId: string | null,
  panelOpen: string | null,
): ActiveAfterDeletion {
  const left = terrainIds.filter((id) => id !== goneId);
  const first = left[0] ?? null;
  const moves = activeId === goneId || activeId === null || !left.includes(activeId);
  // With no terrain left the style panel would stay open on nothing.
  return { actif: moves ? first : undefined, fermerProprietes: first === null && panelOpen === 'proprietes' };
}
