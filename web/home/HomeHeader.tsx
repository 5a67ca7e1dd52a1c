import { useEffect, useState } from 'react';
import { getVersion, Icon, Logo } from '../shell';

export interface HomeHeaderProps {
  onNewProject: () => void;
  onOpenWhatsNew?: () => void;
  majDisponible: string | null;
  onOpenUpdates?: () => void;
  onProductTour?: () => void;
  productTourReady: boolean;
  productTourChecking: boolean;
  onMonitoringDemo?: () => Promise<unknown>;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

function useRunningVersion(): string | null {
  const [version, setVersion] = useState<string | null>(null);
  useEffect(() => {
    let live = true;
    getVersion().then(
      (value) => live && setVersion(value),
      () => {},
    );
    return () => {
      live = false;
    };
  }, []);
  return version;
}

function tourLine(ready: boolean, checking: boolean): string {
  if (ready) return 'About four minutes on a real seafloor.';
  return checking ? 'Checking the connection…' : 'Needs an internet connection';
}

export function HomeHeader(props: HomeHeaderProps) {
  const { onNewProject, onOpenWhatsNew, majDisponible, onOpenUpdates, onProductTour, productTourReady, productTourChecking, onMonitoringDemo } = props;
  const version = useRunningVersion();
  const [demoRunning, setDemoRunning] = useState(false);
  const [demoError, setDemoError] = useState<string | null>(null);

  const startDemo = async () => {
    if (!onMonitoringDemo || demoRunning) return;
    setDemoRunning(true);
    setDemoError(null);
    try {
      await onMonitoringDemo();
    } catch (error) {
      setDemoError(`Couldn't open the demo: ${messageOf(error)}`);
    } finally {
      setDemoRunning(false);
    }
  };

  const offline = !productTourReady && !productTourChecking;
  return (
    <header className="home-entete">
      <div className="home-marque">
        <Logo hauteur={18} nom="Velmora 3" />
        {version !== null && <span className="home-version">v{version}</span>}
        <span className="home-liens">
          {onOpenWhatsNew && (
            <button type="button" className="home-lien" onClick={onOpenWhatsNew}>
              What's new
            </button>
          )}
          {onOpenUpdates && (
            <button type="button" className="home-lien" data-maj={majDisponible !== null ? 'oui' : undefined} onClick={onOpenUpdates}>
              {majDisponible !== null ? `Update to v${majDisponible}` : 'Check for updates'}
            </button>
          )}
        </span>
      </div>
      <div className="home-commandes">
        <button type="button" className="wizard-button wizard-button-primary home-nouveau" onClick={onNewProject}>
          <Icon nom="plus" taille={14} />
          New project
        </button>
      </div>
      {(onProductTour || onMonitoringDemo) && (
        <div className="home-demos">
          {onProductTour && (
            <button
              type="button"
              className="home-demo"
              data-hors-ligne={offline ? 'oui' : undefined}
              disabled={!productTourReady}
              onClick={onProductTour}
            >
              <span className="home-demo-titre">Product tour</span>
              <span className="home-demo-ligne">{tourLine(productTourReady, productTourChecking)}</span>
            </button>
          )}
          {onMonitoringDemo && (
            <button
              type="button"
              className="home-demo"
              disabled={demoRunning}
              title="Opens a demo project: a support vessel and two ROVs over a synthetic seabed, no equipment"
              onClick={() => void startDemo()}
            >
              <span className="home-demo-titre">Monitoring demo</span>
              <span className="home-demo-ligne">{demoRunning ? 'Opening the demo…' : 'A vessel and two ROVs, live.'}</span>
            </button>
          )}
        </div>
      )}
      {demoError !== null && (
        <p className="home-demo-erreur" role="alert">
          {demoError}
        </p>
      )}
    </header>
  );
}
