import './titleBar.css';
import { Fragment } from 'react';
import { Icon } from '../kit/Icon';
import { SIMULATION_ENTRY, STAGES, type WorkStage } from './stages';

export interface StageBarProps {
  etape: WorkStage;
  onEtape: (stage: WorkStage) => void;
  simulation: boolean;
  onSimulation: () => void;
}

export function StageBar({ etape, onEtape, simulation, onSimulation }: StageBarProps) {
  return (
    <nav className="etapes" aria-label="Stages" data-guide="stages" data-pose={simulation ? 'simulation' : etape}>
      <span className="etapes-indicateur" aria-hidden="true" />
      {STAGES.map((stage, i) => (
        <Fragment key={stage.key}>
          {i > 0 && <span className="etapes-sep" />}
          <button
            type="button"
            className="etape"
            data-etape={stage.key}
            data-guide={stage.guide}
            title={stage.aide}
            // Kept while simulating: the stage is still where the user works.
            aria-current={stage.key === etape ? 'step' : undefined}
            onClick={() => onEtape(stage.key)}
          >
            <span className="etape-marque" aria-hidden="true">
              <Icon nom={stage.icone} taille={14} />
            </span>
            {stage.label}
          </button>
        </Fragment>
      ))}
      <span className="etapes-filet" />
      <button
        type="button"
        className="etape etape-simulation"
        data-etape={SIMULATION_ENTRY.key}
        data-guide={SIMULATION_ENTRY.guide}
        title={SIMULATION_ENTRY.aide}
        aria-pressed={simulation}
        onClick={onSimulation}
      >
        <span className="etape-marque" aria-hidden="true">
          <Icon nom={SIMULATION_ENTRY.icone} taille={14} />
        </span>
        {SIMULATION_ENTRY.label}
      </button>
    </nav>
  );
}
