import {
  dbDeleteMeasurement,
  dbDeleteProjectMeasurements,
  dbInsertMeasurement,
  dbSelectMeasurements,
  dbUpdateMeasurementVisible,
  readMeasurementRows,
} from '../../data';
import type { Measurement } from './measurementTypes';

/** The project's readable measurements in creation order. */
export async function listMeasurements(projectId: string): Promise<Measurement[]> {
  // Result fields are read where shown: a missing or non-finite one reads "—".
  return readMeasurementRows(await dbSelectMeasurements(projectId), true) as unknown as Measurement[];
}

export async function saveMeasurement(projectId: string, m: Measurement): Promise<void> {
  await dbInsertMeasurement({
    id: m.id,
    project_id: projectId,
    type: m.type,
    name: null,
    layer_id: m.layerId,
    // An infinite grade is written as null, which still reads "vertical".
    points: JSON.stringify(m.points),
    result: JSON.stringify(m.result),
    visible: m.visible ? 1 : 0,
  });
}

export const setMeasurementVisible = (id: string, visible: boolean) => dbUpdateMeasurementVisible(id, visible);
export const deleteMeasurementRecord = (id: string) => dbDeleteMeasurement(id);
export const removeProjectMeasurements = (projectId: string) => dbDeleteProjectMeasurements(projectId);
