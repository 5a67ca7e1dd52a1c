import { useCallback, useMemo, useRef } from 'react';
import {
  deleteMeasurementRecord,
  measurementLabel,
  removeProjectMeasurements,
  setMeasurementVisible,
  type Measurement,
} from '../../terrain';
import { clearMeasurementsQuestion, deletionQuestion } from '../dialogs/deletionQuestion';
import type { Confirm } from '../dialogs/useConfirmation';
import type { GoToRecords } from '../selection/goTo';

interface ListInputs {
  projectId: string;
  scene: { removeMeasurement(id: string): void } | null;
  measurements: readonly Measurement[];
  setMeasurements(update: (list: Measurement[]) => Measurement[]): void;
  selectedId: string | null;
  select(id: string | null): void;
  confirm: Confirm;
  afficher(texte: string): void;
}

export interface MeasurementListActions {
  changeVisibility(id: string, visible: boolean): void;
  /** Asks first unless told not to; the row goes before the screen changes. */
  supprimer(id: string, demander?: boolean): void;
  /** Deletes at once; resolves whether it was deleted. */
  supprimerSansDemander(id: string): Promise<boolean>;
  toutEffacer(): void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** Where each measurement stands, for the view's "go to". */
export function measurementRecords(measurements: readonly Measurement[]): GoToRecords {
  return {
    measurement: (id) => {
      const m = measurements.find((item) => item.id === id);
      return m ? { terrain: m.layerId, points: m.points.map((p) => ({ x: p.localX, z: p.localZ })) } : null;
    },
  };
}

/** The measurements' eye, deletion and clearing, the store first so the screen never shows gone what comes back. */
export function useMeasurementList(inputs: ListInputs): MeasurementListActions {
  const live = useRef(inputs);
  live.current = inputs;

  const remove = useCallback(async (id: string): Promise<boolean> => {
    try {
      await deleteMeasurementRecord(id);
    } catch (error) {
      live.current.afficher(`Couldn't delete the measurement · ${messageOf(error)}`);
      return false;
    }
    const { scene, setMeasurements, selectedId, select } = live.current;
    scene?.removeMeasurement(id);
    setMeasurements((list) => list.filter((m) => m.id !== id));
    if (selectedId === id) select(null);
    return true;
  }, []);

  const clear = useCallback(async () => {
    const { projectId } = live.current;
    try {
      await removeProjectMeasurements(projectId);
    } catch (error) {
      live.current.afficher(`Couldn't clear the measurements · ${messageOf(error)}`);
      return;
    }
    const { scene, measurements, setMeasurements, select } = live.current;
    for (const m of measurements) scene?.removeMeasurement(m.id);
    setMeasurements(() => []);
    select(null);
  }, []);

  return useMemo<MeasurementListActions>(
    () => ({
      changeVisibility(id, visible) {
        live.current.setMeasurements((list) => list.map((m) => (m.id === id ? { ...m, visible } : m)));
        setMeasurementVisible(id, visible).catch((error: unknown) => console.error("Couldn't save the measurement's visibility", error));
      },
      supprimer(id, demander = true) {
        const { measurements, confirm } = live.current;
        const m = measurements.find((item) => item.id === id);
        if (!m) return;
        if (!demander) {
          void remove(id);
          return;
        }
        const q = deletionQuestion('measurement', measurementLabel(m, measurements));
        confirm(q.titre, q.message, q.libelle, () => void remove(id));
      },
      supprimerSansDemander: (id) => remove(id),
      toutEffacer() {
        const { measurements, confirm } = live.current;
        if (measurements.length === 0) return;
        const q = clearMeasurementsQuestion(measurements.length);
        confirm(q.titre, q.message, q.libelle, () => void clear());
      },
    }),
    [remove, clear],
  );
}
