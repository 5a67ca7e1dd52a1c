import { Icon } from '../../shell';

export interface TimelinePlayButtonProps {
  enLecture: boolean;
  onBasculer: () => void;
  libelle: string;
}

export function TimelinePlayButton({ enLecture, onBasculer, libelle }: TimelinePlayButtonProps) {
  return (
    <button
      type="button"
      className="frise-jouer"
      aria-label={`${enLecture ? 'Pause' : 'Play'} ${libelle}`}
      title={enLecture ? 'Pause' : 'Play'}
      onClick={onBasculer}
      // The strip's parents use Space and Enter for their own shortcuts.
      onKeyDown={(event) => {
        if (event.key === ' ' || event.key === 'Enter') event.stopPropagation();
      }}
    >
      <Icon nom={enLecture ? 'pause' : 'lecture'} taille={14} />
    </button>
  );
}
