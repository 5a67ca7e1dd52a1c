// What the surrounding-seabed figures call, bundled for Node.
export { surveyGrid, tileSurvey, gebcoGridOf } from '../../web/terrain/fixture/contextSurvey';
export { fuseGebcoWithSurvey } from '../../web/terrain/context/fuseGebcoWithSurvey';
export { buildContextSurface, buildGebcoContextMesh } from '../../web/terrain/context/contextMesh';
export { gebcoPlacer } from '../../web/terrain/context/gebcoPlacer';
export { sceneBoxOf, distanceToBox } from '../../web/terrain/context/contextBounds';
export { sampleTerrainHeight } from '../../web/terrain/heightLookup';
export { isOverSurveyAt } from '../../web/terrain/context/surveyCoverage';
export { saveGebcoContextCache, loadGebcoContextCache } from '../../web/terrain/context/contextCache';
export { GebcoContextController, defaultServices } from '../../web/terrain/context/contextController';
export { GebcoContextLayer } from '../../web/terrain/context/GebcoContextLayer';
export { CONTEXT_MEASURES } from '../../web/terrain/context/userTiming';
