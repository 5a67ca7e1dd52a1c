import { useEffect, useMemo, useState, type KeyboardEvent } from 'react';
import type { ProjectRow } from '../data';
import { ChoiceRow, EmptyState, Icon, readLastStage } from '../shell';
import { listHeading, noMatchText } from './listTexts';
import { ProjectCard, type CardState } from './ProjectCard';
import { filterProjects, SORT_KEYS, SORT_LABELS, sortProjects, type SortKey } from './projectFilter';
import { createVisibilityWatcher, VisibilityContext, type VisibilityWatcher } from './visibilityWatcher';

export interface ProjectListProps {
  projects: readonly ProjectRow[];
  loading: boolean;
  error: string | null;
  retrying: boolean;
  onRetry: () => void;
  selectedId: string | null;
  cardStates: Readonly<Record<string, CardState>>;
  menuFor: string | null;
  onSelect: (project: ProjectRow) => void;
  onOpen: (project: ProjectRow) => void;
  onMenu: (project: ProjectRow, anchor: HTMLButtonElement, fromKeyboard: boolean) => void;
}

export function ProjectList(props: ProjectListProps) {
  const { projects, loading, error, retrying, onRetry, selectedId, cardStates, menuFor, onSelect, onOpen, onMenu } = props;
  const [search, setSearch] = useState('');
  const [sortKey, setSortKey] = useState<SortKey>('recent');
  // The viewport as root still clips by the scrolling list, and exists at the first render.
  const [watcher] = useState<VisibilityWatcher>(() => createVisibilityWatcher(null));
  useEffect(() => () => watcher.disconnect(), [watcher]);
  const stages = useMemo(() => new Map(projects.map((p) => [p.id, readLastStage(p.id)])), [projects]);

  const shown = useMemo(() => sortProjects(filterProjects(projects, search), sortKey), [projects, search, sortKey]);
  const searching = search.trim() !== '';
  const heading = listHeading(shown.length, projects.length, searching);

  const onSearchKey = (event: KeyboardEvent<HTMLInputElement>) => {
    if (event.key === 'Escape' && search !== '') {
      event.preventDefault();
      event.stopPropagation();
      setSearch('');
    }
  };

  let body;
  if (error !== null) {
    body = (
      <div className="home-liste-erreur" role="alert">
        <p>{error}</p>
        <button type="button" className="wizard-button" onClick={onRetry} disabled={retrying}>
          {retrying ? 'Trying again…' : 'Try again'}
        </button>
      </div>
    );
  } else if (loading) {
    body = <p className="home-liste-attente">Loading projects…</p>;
  } else if (projects.length === 0) {
    body = (
      <EmptyState icone="dossier" titre="No projects yet" aide="Start with New project above, or draw an area on the globe to begin from GEBCO." />
    );
  } else if (shown.length === 0) {
    body = <p className="home-liste-vide">{noMatchText(search.trim())}</p>;
  } else {
    body = (
      <ul className="home-cartes" aria-label="Projects">
        {shown.map((project) => (
          <ProjectCard
            key={project.id}
            project={project}
            selected={project.id === selectedId}
            state={cardStates[project.id]}
            stage={stages.get(project.id) ?? null}
            menuOpen={menuFor === project.id}
            onSelect={onSelect}
            onOpen={onOpen}
            onMenu={onMenu}
          />
        ))}
      </ul>
    );
  }

  return (
    <div className="home-liste">
      <div className="home-recherche">
        <svg className="home-recherche-icone" viewBox="0 0 16 16" width={14} height={14} aria-hidden="true" focusable="false">
          <circle cx="7" cy="7" r="4.5" />
          <path d="M10.3 10.3L14 14" />
        </svg>
        <input
          type="text"
          role="searchbox"
          aria-label="Search projects"
          placeholder="Search projects"
          spellCheck={false}
          value={search}
          onChange={(event) => setSearch(event.target.value)}
          onKeyDown={onSearchKey}
        />
        {search !== '' && (
          <button type="button" className="home-recherche-effacer" aria-label="Clear the search" onClick={() => setSearch('')}>
            <Icon nom="croix" taille={12} />
          </button>
        )}
      </div>
      <div className="home-liste-tete">
        <span className="home-liste-titre">
          {heading.label} {!loading && error === null && <span className="home-liste-compte">{heading.count}</span>}
        </span>
        <ChoiceRow libelle="Sort" valeurs={SORT_KEYS} valeur={sortKey} nom={(key) => SORT_LABELS[key]} onChoisir={setSortKey} />
      </div>
      <div className="home-liste-defile prj-liste">
        <VisibilityContext.Provider value={watcher}>{body}</VisibilityContext.Provider>
      </div>
    </div>
  );
}
