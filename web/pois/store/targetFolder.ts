const keyOf = (projectId: string) => `velmora.poi.dossierCible.${projectId}`;

/** The folder that receives new points; none when storage is missing or fails. */
export function getPoiTargetFolder(projectId: string): string | null {
  try {
    const value = localStorage.getItem(keyOf(projectId));
    return value === null || value === '' ? null : value;
  } catch {
    return null;
  }
}

export function setPoiTargetFolder(projectId: string, folderId: string | null): void {
  try {
    if (folderId === null || folderId === '') localStorage.removeItem(keyOf(projectId));
    else localStorage.setItem(keyOf(projectId), folderId);
  } catch {
    // a storage that refuses only loses the preference
  }
}
