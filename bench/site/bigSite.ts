// The site the list benches draw: 12,000 measurements, 10,000 of them in 200 folders two levels
// deep, every section open (stored as the list reads it).
const folders: any[] = [];
for (let t = 0; t < 50; t += 1) {
  folders.push({ id: `top-${t}`, projectId: 'p', family: 'site', parentId: null, name: `Block ${t}`, sortOrder: t, createdAt: '', updatedAt: '' });
  for (let s = 0; s < 3; s += 1) folders.push({ id: `sub-${t}-${s}`, projectId: 'p', family: 'site', parentId: `top-${t}`, name: `Line ${t}.${s}`, sortOrder: s, createdAt: '', updatedAt: '' });
}
const measurements: any[] = Array.from({ length: 12_000 }, (_, i) => ({
  id: `m${i}`, type: ['distance', 'area', 'profile'][i % 3], createdAt: `2026-01-01T00:00:${String(i).padStart(6, '0')}`,
  layerId: 't1', visible: i % 7 !== 0, points: [], result: { horizontalMeters: i, areaSquareMeters: i * 10, lengthMeters: i },
}));
const filing = new Map<string, string>();
measurements.slice(0, 10_000).forEach((m, i) => filing.set(`measurement:${m.id}`, folders[i % folders.length].id));
const replis: Record<string, boolean> = { measurements: false };
for (const folder of folders) {
  replis[`dossier/${folder.id}`] = false;
  replis[`dossier/${folder.id}/measurement`] = false;
}
localStorage.setItem('velmora.site.replis.p', JSON.stringify(replis));
const kinds = { measurement: { records: measurements, toggle: () => {} } };

export const bigSite = { folders, measurements, filing, replis, kinds };

/** A panel body of the site panel's size, scrolling, with the element the list mounts in. */
export function panelBody(): { body: HTMLDivElement; host: HTMLDivElement } {
  const body = document.createElement('div');
  body.className = 'panel-body';
  body.style.cssText = 'position:absolute;left:0;top:0;width:320px;height:760px;overflow-y:auto';
  document.body.appendChild(body);
  const host = document.createElement('div');
  body.appendChild(host);
  return { body, host };
}
