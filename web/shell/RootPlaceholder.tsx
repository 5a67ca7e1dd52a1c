import './placeholder.css';
import { useEffect, useState, type ReactNode } from 'react';
import { getVersion, isInsideHost } from './bridge';
import { Logo } from './kit/Logo';
import { TitleBar } from './titleBar/TitleBar';

export interface RootPlaceholderProps {
  titleBar?: boolean;
  /** The open project's name; its body stands in for the project window until that exists. */
  project?: string;
  onBack?: () => void;
  /** What the body shows when no project is open (the home screen). */
  children?: ReactNode;
}

// Stands in for the root component until the viewer exists. Only the main window draws its
// own title bar; the video window keeps the system frame.
export function RootPlaceholder({ titleBar = false, project, onBack, children }: RootPlaceholderProps) {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    if (!isInsideHost()) return;
    let live = true;
    getVersion().then(
      (value) => live && setVersion(value),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);
  let body: ReactNode;
  if (project !== undefined) {
    body = (
      <div className="app-loading app-accueil-provisoire">
        <Logo hauteur={22} nom="Velmora 3" />
        <p className="app-projet-ouvert">{project}</p>
        {onBack && (
          <button type="button" className="wizard-button" onClick={onBack}>
            Back to projects
          </button>
        )}
      </div>
    );
  } else if (children !== undefined) {
    body = children;
  } else {
    body = (
      <div className="app-loading app-accueil-provisoire">
        <Logo hauteur={22} nom="Velmora 3" />
        <p className="app-accueil-version">{version === null ? 'Velmora 3' : `Velmora 3 ${version}`}</p>
      </div>
    );
  }
  return (
    <div className="app-frame">
      {titleBar && <TitleBar title="Velmora 3" project={project} onBack={project !== undefined ? onBack : undefined} />}
      <div className="app-frame-body">{body}</div>
    </div>
  );
}
