// What the figure runs: the simulator and the terrain lookup the viewer hands it as the seabed.
export { CockpitSimulator, lawnmowerLines, defaultSimulationSettings, vehicleClassPresets } from '../../web/simulation';
export { sampleTerrainHeight } from '../../web/terrain/heightLookup';
