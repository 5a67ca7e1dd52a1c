import { FactList, WarningNote } from '../../shell';
import type { ImportResult } from '../terrainTypes';
import type { ImportRequest } from '../worker/import.protocol';
import { terrainImportFacts, terrainImportWarnings } from './importFacts';

export function ReviewStep({ result, request, removeError }: { result: ImportResult; request: ImportRequest; removeError: string | null }) {
  const resolution = result.mesh.resolutionMeters;
  return (
    <div className="import-bilan">
      <p>
        <strong>{result.metadata.sourceFileName}</strong> is in the site.
      </p>
      <FactList faits={terrainImportFacts(result.metadata, resolution, request)} />
      {terrainImportWarnings(result.metadata, resolution).map((warning) => (
        <WarningNote key={warning}>{warning}</WarningNote>
      ))}
      {removeError !== null ? <p className="coq-erreur" role="alert">{removeError}</p> : null}
    </div>
  );
}
