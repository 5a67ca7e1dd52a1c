import { createProject, deleteProject, type ProjectRow } from '../../../data';
import { importDataset } from '../../../terrain';
import { encodeGebcoGridFile, GebcoProvider, runImportWorker, validateGebcoSelection, type ImportRequest, type ImportRun } from '../../../terrain';
import type { GlobeBounds } from '../../homeGlobe';
import { terrainName } from './areaTexts';

export const CREATION_CANCELLED = 'Project creation cancelled.';

export interface GebcoCreationDeps {
  provider: Pick<GebcoProvider, 'getElevationGrid'>;
  runImport: typeof runImportWorker;
  createProject: typeof createProject;
  importDataset: typeof importDataset;
  deleteProject: typeof deleteProject;
}

const defaultDeps = (): GebcoCreationDeps => ({
  provider: new GebcoProvider(),
  runImport: runImportWorker,
  createProject,
  importDataset,
  deleteProject,
});

export interface GebcoCreation {
  result: Promise<ProjectRow>;
  cancel(): void;
}

/** A project built around the GEBCO grid of the bounds; a cancel or a failure leaves none behind. */
export function createProjectFromGebco(
  name: string,
  description: string,
  bounds: GlobeBounds,
  onPhase: (phase: string) => void = () => {},
  deps: GebcoCreationDeps = defaultDeps(),
): GebcoCreation {
  let cancelled = false;
  let worker: ImportRun | null = null;
  const stopIfCancelled = () => {
    if (cancelled) throw new Error(CREATION_CANCELLED);
  };

  const run = async (): Promise<ProjectRow> => {
    const check = validateGebcoSelection(bounds);
    if (!check.ok) throw new Error(check.reason);
    onPhase('requesting GEBCO bathymetry');
    const grid = await deps.provider.getElevationGrid(bounds);
    stopIfCancelled();
    const bytes = encodeGebcoGridFile(grid);
    const request: ImportRequest = {
      type: 'import',
      format: 'gebco',
      buffer: bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength) as ArrayBuffer,
      sourceFileName: terrainName(bounds),
    };
    worker = deps.runImport(request, onPhase);
    const imported = await worker.result;
    worker = null;
    stopIfCancelled();
    onPhase('creating project');
    const project = await deps.createProject(name, description);
    try {
      await deps.importDataset(project.id, request, imported);
      stopIfCancelled();
    } catch (error) {
      await deps.deleteProject(project.id).catch((cleanup: unknown) => {
        // The user sees the first error; the leftover project is at least on record.
        console.error(`Removing the half-made project ${project.id} failed: ${String(cleanup)}`);
      });
      throw error;
    }
    return project;
  };

  // Whatever a cancelled step threw (the worker's own text included), the caller hears the cancel.
  const result = run().catch((error: unknown) => {
    throw cancelled ? new Error(CREATION_CANCELLED) : error;
  });
  return {
    result,
    cancel() {
      cancelled = true;
      worker?.cancel();
    },
  };
}
