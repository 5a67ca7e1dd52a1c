import type { ImportSaveError } from './useTerrainImport';
import type { FailedTerrain } from './terrainLayer';

export interface ViewerAlertsProps {
  openingError: string | null;
  onRetourProjets?: () => void;
  onReouvrir?: () => void;
  failed: readonly FailedTerrain[];
  onRemoveFailed: (row: FailedTerrain) => void;
  importError: ImportSaveError | null;
  onDismissImportError: () => void;
  onRetryImport: () => void;
  empty: boolean;
  /** On the Monitor stage, a link receives and there is nowhere to draw it. */
  receivingWithoutTerrain?: boolean;
  onAddTerrain: () => void;
}

/** What the viewport says over the scene: a failed opening, damaged terrains, a failed save, an empty project. */
export function ViewerAlerts(props: ViewerAlertsProps) {
  const { openingError, failed, importError } = props;
  if (openingError !== null) {
    return (
      <div className="viewport-overlay viewport-overlay-hint" role="alert">
        <p className="visionneuse-message">Couldn't open this project: {openingError}</p>
        {(props.onRetourProjets || props.onReouvrir) && (
          <div className="wizard-actions">
            {props.onRetourProjets && (
              <button type="button" className="wizard-button" onClick={props.onRetourProjets}>
                Back to projects
              </button>
            )}
            {props.onReouvrir && (
              <button type="button" className="wizard-button wizard-button-primary" onClick={props.onReouvrir}>
                Try again
              </button>
            )}
          </div>
        )}
      </div>
    );
  }
  return (
    <>
      {failed.length > 0 && (
        <div className="visionneuse-alertes" role="alert">
          <ul>
            {failed.map((row) => (
              <li key={row.id} className="visionneuse-alerte">
                <span>
                  Couldn't load the terrain {row.name} · {row.message}
                </span>
                <button type="button" className="wizard-button" onClick={() => props.onRemoveFailed(row)}>
                  Remove
                </button>
              </li>
            ))}
          </ul>
        </div>
      )}
      {importError && (
        <div className="viewport-overlay viewport-overlay-hint" role="alert">
          <p className="visionneuse-message">Couldn't save this import: {importError.message}</p>
          <div className="wizard-actions">
            <button type="button" className="wizard-button" onClick={props.onDismissImportError}>
              Dismiss
            </button>
            <button type="button" className="wizard-button wizard-button-primary" onClick={props.onRetryImport}>
              Retry
            </button>
          </div>
        </div>
      )}
      {props.receivingWithoutTerrain && !importError && (
        <div className="viewport-overlay viewport-overlay-hint" role="status">
          <p className="visionneuse-message">Receiving, but there is no terrain to draw on.</p>
          <div className="wizard-actions">
            <button type="button" className="wizard-button wizard-button-primary" onClick={props.onAddTerrain}>
              Add a terrain
            </button>
          </div>
        </div>
      )}
      {props.empty && !importError && (
        <div className="viewport-overlay viewport-overlay-hint">
          <p className="visionneuse-message">This project has no terrain yet.</p>
          <div className="wizard-actions">
            <button type="button" className="wizard-button wizard-button-primary" onClick={props.onAddTerrain}>
              Add a terrain
            </button>
          </div>
        </div>
      )}
    </>
  );
}
