// Runs in the page (serve or desktop): the record loads of a project as the viewer issues them on
// opening, every kind at once, each storing its result when it arrives (no load waits for
// another), the project row read beside them. `data` is the page's data layer.
function loadProjectRecords(data, projectId) {
  return Promise.all([
    data.dbSelectProject(projectId),
    data.dbSelectTraces(projectId),
    data.dbSelectTraceCheckpoints(projectId),
    data.dbSelectVehicles(projectId).then((vehicles) => Promise.all(vehicles.map((v) => data.dbSelectTelemetryWiring(v.id)))),
    data.dbSelectMeasurements(projectId),
    data.dbSelectPois(projectId),
    data.dbSelectProjectPoiAttachments(projectId),
    data.dbSelectPoiTypes(projectId),
    data.dbSelectModelAssets(projectId).then(() => data.dbSelectModelInstances(projectId)),
    data.dbSelectImageryLayers(projectId),
    data.dbSelectVectorLayers(projectId),
    data.dbSelectCtdCasts(projectId),
    data.dbSelectSiteFolders(projectId),
    data.dbSelectSiteFolderItems(projectId),
    data.dbSelectCameraPaths(projectId),
  ]);
}
