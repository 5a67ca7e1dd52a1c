import './wizardRows.css';

/** A spinner over the current phase, e.g. "Reading the file…". */
export function ProcessingNote({ phase }: { phase: string }) {
  return (
    <div className="coq-traitement" role="status">
      <span className="wizard-spinner" aria-hidden="true" />
      <p>{phase}…</p>
    </div>
  );
}
