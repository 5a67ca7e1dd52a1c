import './placeholder.css';
import { useEffect, useState } from 'react';
import { getVersion, isInsideHost } from './bridge';
import { Logo } from './kit/Logo';
import { TitleBar } from './titleBar/TitleBar';

// Stands in for the root component until the home screen and viewer exist. Only the main
// window draws its own title bar; the video window keeps the system frame.
export function RootPlaceholder({ titleBar = false }: { titleBar?: boolean }) {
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
  return (
    <div className="app-frame">
      {titleBar && <TitleBar title="Velmora 3" />}
      <div className="app-frame-body">
        <div className="app-loading app-accueil-provisoire">
          <Logo hauteur={22} nom="Velmora 3" />
          <p className="app-accueil-version">{version === null ? 'Velmora 3' : `Velmora 3 ${version}`}</p>
        </div>
      </div>
    </div>
  );
}
