import { createEnuProjector } from '../../geo';
import { runImportWorker } from '../worker/runImportWorker';
import { createProjectTerrains } from './projectTerrains';

// The terrain half of the project service on the real import workers and
// projector. Tests that need other engines call createProjectTerrains.
const projectTerrains = createProjectTerrains({ runImportWorker, createEnuProjector });

export default projectTerrains;
export const { loadProjectTerrains, reframeMeasurementsToProject } = projectTerrains;
