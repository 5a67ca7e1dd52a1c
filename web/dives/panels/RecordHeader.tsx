import { ElapsedTime } from '../../shell';

/** The panel's title, with the running time while anything records. */
export function RecordHeader({ titre, depuisMs }: { titre: string; depuisMs: number | null }) {
  return (
    <div className="enr-entete">
      <h3 className="enr-titre">{titre}</h3>
      {depuisMs !== null ? (
        <span className="enr-rec" role="timer" aria-label="Recording time">
          REC <ElapsedTime depuisMs={depuisMs} />
        </span>
      ) : null}
    </div>
  );
}
