// A survey's worth of points for the list benches: 10,000 points over 20 dives and 10 days,
// 200 tags, 30 folders, 9 types and 3 vehicles.
export function surveyPoints() {
  const types = Array.from({ length: 9 }, (_, i) => ({
    id: `t${i}`, projectId: 'p', code: `T${String.fromCharCode(65 + i)}X`, label: `Type ${i}`, color: '#3b82f6', sortOrder: i, archived: false, createdAt: '', updatedAt: '',
  }));
  const folders = Array.from({ length: 30 }, (_, i) => ({
    id: `f${i}`, projectId: 'p', family: 'pois', parentId: i >= 10 ? `f${i % 10}` : null, name: `Area ${i}`, sortOrder: i, createdAt: '', updatedAt: '',
  }));
  const vehicles = [{ id: 'v0', name: 'Falcon' }, { id: 'v1', name: 'Argo' }, { id: 'v2', name: 'Survey vessel' }];
  const start = Date.UTC(2026, 2, 1, 8);
  const plongees = Array.from({ length: 20 }, (_, i) => ({
    id: `d${i}`, nom: `Dive ${i}`, debutMs: start + Math.floor(i / 2) * 86_400_000 + (i % 2) * 14_400_000, finMs: start + Math.floor(i / 2) * 86_400_000 + (i % 2) * 14_400_000 + 10_800_000, vehicleIds: [`v${i % 3}`],
  }));
  const tags = Array.from({ length: 200 }, (_, i) => `tag ${i}`);
  const pois = Array.from({ length: 10_000 }, (_, i) => {
    const dive = plongees[i % 20];
    return {
      id: `p${String(i).padStart(5, '0')}`, projectId: 'p', name: i % 3 === 0 ? `POI ${String(i).padStart(3, '0')}` : `Anchor chain ${i}`,
      comment: i % 5 === 0 ? `Debris field near the ${i % 7 === 0 ? 'wreck' : 'pipeline'}` : '', latitude: 43 + i / 1e5, longitude: 5 + i / 1e5,
      elevation: -10 - (i % 400) / 4, terrainElevation: null, verticalMode: 'absolute', verticalOffset: 0, sourceDatasetId: null,
      tags: [tags[i % 200], tags[(i * 7) % 200]], color: '#3b82f6', visible: i % 11 !== 0, createdAt: new Date(dive.debutMs).toISOString(), updatedAt: '',
      folderId: i % 4 === 0 ? `f${i % 30}` : null, typeId: i % 10 === 9 ? null : `t${i % 9}`, status: [null, 'review', 'confirmed', 'dismissed'][i % 4],
      vehicleId: i % 6 === 0 ? null : `v${i % 3}`, recordedAt: new Date(dive.debutMs + (i % 100) * 60_000).toISOString(), origin: null,
    };
  });
  return { types, folders, vehicles, plongees, pois };
}
