import { memo, useRef, type KeyboardEvent, type MouseEvent } from 'react';
import type { ProjectRow } from '../data';
import { Icon, STAGE_LABELS, type WorkStage } from '../shell';
import { cardDateText, cardDateTooltip } from './cardDate';
import { projectFactsText, projectInitials } from './cardFacts';
import { useThumbnail } from './useThumbnail';

export interface CardState {
  occupation?: string;
  error?: string;
}

export interface ProjectCardProps {
  project: ProjectRow;
  selected: boolean;
  state: CardState | undefined;
  stage: WorkStage | null;
  menuOpen: boolean;
  onSelect: (project: ProjectRow) => void;
  onOpen: (project: ProjectRow) => void;
  onMenu: (project: ProjectRow, anchor: HTMLButtonElement, fromKeyboard: boolean) => void;
}

export const ProjectCard = memo(function ProjectCard({ project, selected, state, stage, menuOpen, onSelect, onOpen, onMenu }: ProjectCardProps) {
  const cardRef = useRef<HTMLLIElement>(null);
  const { url: thumbnail, pending } = useThumbnail(cardRef, project);
  const busy = state?.occupation !== undefined;

  const onKeyDown = (event: KeyboardEvent) => {
    if (event.target !== event.currentTarget) return;
    if (event.key === 'Enter') {
      event.preventDefault();
      if (!busy) onOpen(project);
    } else if (event.key === ' ') {
      event.preventDefault();
      onSelect(project);
    }
  };
  const onChevron = (event: MouseEvent<HTMLButtonElement>) => {
    // detail is 0 when Enter or Space pressed the button.
    onMenu(project, event.currentTarget, event.detail === 0);
  };

  return (
    <li ref={cardRef} className="home-carte" data-choisi={selected ? 'oui' : undefined} data-occupe={busy ? 'oui' : undefined}>
      <div
        className="home-carte-corps"
        role="button"
        tabIndex={0}
        aria-pressed={selected}
        aria-busy={busy || undefined}
        onClick={() => onSelect(project)}
        onDoubleClick={() => !busy && onOpen(project)}
        onKeyDown={onKeyDown}
      >
        {thumbnail !== null ? (
          <img className="home-carte-vignette" src={thumbnail} alt="" width={44} height={44} />
        ) : pending ? (
          <span className="home-carte-vignette" aria-hidden="true" />
        ) : (
          <span className="home-carte-vignette home-carte-initiales" aria-hidden="true">
            {projectInitials(project.name)}
          </span>
        )}
        <span className="home-carte-milieu">
          <span className="home-carte-nom" title={project.name}>
            {project.name}
          </span>
          {state?.error !== undefined ? (
            <span className="home-carte-erreur" role="alert">
              {state.error}
            </span>
          ) : (
            <span className="home-carte-faits">{projectFactsText(project)}</span>
          )}
        </span>
        <span className="home-carte-droite">
          {busy ? (
            <span className="home-carte-occupation">
              <span className="home-rouet" aria-hidden="true" />
              {state.occupation}
            </span>
          ) : (
            <>
              {stage !== null && <span className="home-carte-etape" data-etape={stage}>{STAGE_LABELS[stage]}</span>}
              <span className="home-carte-date" title={cardDateTooltip(project.updated_at)}>
                {cardDateText(project.updated_at)}
              </span>
            </>
          )}
        </span>
      </div>
      <button
        type="button"
        className="home-carte-actions"
        aria-label={`Actions for ${project.name}`}
        aria-haspopup="menu"
        aria-expanded={menuOpen}
        onClick={onChevron}
      >
        <Icon nom="chevron-bas" taille={14} />
      </button>
    </li>
  );
});
