import './home.css';
import { useCallback, useMemo, useRef, useState, type CSSProperties } from 'react';
import { createProject, dbUpdateProjectName, deleteProject, duplicateProject, type ProjectRow } from '../data';
import { ConfirmDialog } from '../shell';
import { CoverageBanner } from './CoverageBanner';
import { GlobeDock, HomeGlobeView } from './globe';
import { GlobeInfoCard } from './GlobeInfoCard';
import { hoverPositionText } from './globeWiring';
import { HomeHeader } from './HomeHeader';
import type { GlobePosition, HomeGlobe } from './homeGlobe';
import { NameDialog } from './NameDialog';
import { occlusionStyle } from './occlusion';
import type { CardState } from './ProjectCard';
import { ProjectList } from './ProjectList';
import { ProjectMenu, type ProjectMenuChoice } from './ProjectMenu';
import { useAfterFirstPaint } from './useAfterFirstPaint';
import { useCoverage } from './useCoverage';
import { useGlobeWiring } from './useGlobeWiring';
import { useOcclusion } from './useOcclusion';
import { useProjectList } from './useProjectList';

export interface HomeScreenProps {
  onOpenProject: (project: ProjectRow) => void;
  onOpenWhatsNew?: () => void;
  majDisponible?: string | null;
  onOpenUpdates?: () => void;
  onProductTour?: () => void;
  productTourReady?: boolean;
  productTourChecking?: boolean;
  onMonitoringDemo?: () => Promise<unknown>;
}

type Dialog =
  | { kind: 'new' }
  | { kind: 'rename'; project: ProjectRow }
  | { kind: 'duplicate'; project: ProjectRow }
  | { kind: 'delete'; project: ProjectRow };

interface OpenMenu {
  project: ProjectRow;
  anchor: HTMLButtonElement;
  fromKeyboard: boolean;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

export function HomeScreen({
  onOpenProject,
  onOpenWhatsNew,
  majDisponible = null,
  onOpenUpdates,
  onProductTour,
  productTourReady = false,
  productTourChecking = false,
  onMonitoringDemo,
}: HomeScreenProps) {
  const list = useProjectList();
  const { projects, reload } = list;
  const [selectedId, setSelectedId] = useState<string | null>(null);
  const [hovered, setHovered] = useState<GlobePosition | null>(null);
  const [dialog, setDialog] = useState<Dialog | null>(null);
  const [menu, setMenu] = useState<OpenMenu | null>(null);
  const [cardStates, setCardStates] = useState<Record<string, CardState>>({});
  // The globe component hands itself over once it exists.
  const [globe, setGlobe] = useState<HomeGlobe | null>(null);
  const [zoneHost, setZoneHost] = useState<HTMLDivElement | null>(null);
  const [zonePanel, setZonePanel] = useState<HTMLElement | null>(null);
  // Building the globe holds the main thread for a while (at once when its engine is loaded
  // already, coming back from a project): the list goes on screen first.
  const globeMayStart = useAfterFirstPaint();
  // Read synchronously, so a second request in the same tick is refused too.
  const busy = useRef(new Set<string>());

  const screenRef = useRef<HTMLDivElement>(null);
  const panelRef = useRef<HTMLElement>(null);
  const bannerRef = useRef<HTMLElement>(null);
  const dockRef = useRef<HTMLElement>(null);
  const gebcoPanelRef = useRef<HTMLElement>(null);

  const showBanner = !list.loading && list.error === null && projects.length > 0;
  const totals = useCoverage(projects, showBanner);
  const occlusion = useOcclusion(
    { screen: screenRef, gauche: [panelRef], droite: [gebcoPanelRef], haut: [bannerRef], bas: [dockRef] },
    `${showBanner}|${zonePanel !== null}`,
  );

  const isBusy = useCallback((id: string) => busy.current.has(id), []);
  const setCard = (id: string, state: CardState | null) =>
    setCardStates((all) => {
      const next = { ...all };
      if (state === null) delete next[id];
      else next[id] = state;
      return next;
    });

  // The globe stops drawing at once: under a software renderer its queued frames (the card's
  // fly-to) would hold up the project's scene while it gets its drawing context.
  const enter = useCallback(
    (project: ProjectRow) => {
      globe?.stopDrawing();
      onOpenProject(project);
    },
    [globe, onOpenProject],
  );
  const open = useCallback(
    (project: ProjectRow) => {
      if (!busy.current.has(project.id)) enter(project);
    },
    [enter],
  );
  const select = useCallback(
    (project: ProjectRow) => {
      setSelectedId(project.id);
      if (globe && project.center_lon !== null && project.center_lat !== null) globe.flyTo(project.center_lon, project.center_lat);
    },
    [globe],
  );
  const openMenu = useCallback((project: ProjectRow, anchor: HTMLButtonElement, fromKeyboard: boolean) => {
    setMenu((current) => (current?.project.id === project.id ? null : { project, anchor, fromKeyboard }));
  }, []);

  const runCardOperation = async (project: ProjectRow, occupation: string, failure: string, action: () => Promise<unknown>) => {
    busy.current.add(project.id);
    setCard(project.id, { occupation });
    try {
      await action();
      setCard(project.id, null);
    } catch (error) {
      setCard(project.id, { error: `${failure}${messageOf(error)}` });
    } finally {
      busy.current.delete(project.id);
      await reload();
    }
  };

  const duplicate = (project: ProjectRow, name: string) => {
    if (busy.current.has(project.id)) return;
    void runCardOperation(project, 'Duplicating…', "Couldn't duplicate: ", () => duplicateProject(project.id, name));
  };
  const remove = (project: ProjectRow) => {
    if (busy.current.has(project.id)) return;
    setSelectedId((id) => (id === project.id ? null : id));
    void runCardOperation(project, 'Deleting…', "Couldn't delete: ", () => deleteProject(project.id));
  };

  const choose = (project: ProjectRow, choice: ProjectMenuChoice) => {
    if (choice === 'open') open(project);
    else if (choice === 'rename') setDialog({ kind: 'rename', project });
    else if (!busy.current.has(project.id)) setDialog({ kind: choice, project });
  };

  const frame = useCallback(() => {
    const box = screenRef.current?.getBoundingClientRect();
    return box ? { width: box.width, height: box.height } : null;
  }, []);
  const infoPlacement = useGlobeWiring({
    globe,
    projects,
    selectedId,
    occlusion,
    frame,
    isBusy,
    onSelect: setSelectedId,
    onOpen: open,
    onHover: setHovered,
  });
  const selected = useMemo(() => projects.find((p) => p.id === selectedId) ?? null, [projects, selectedId]);

  return (
    <div className="home" ref={screenRef} style={occlusion ? (occlusionStyle(occlusion) as CSSProperties) : undefined}>
      {globeMayStart && <HomeGlobeView onGlobe={setGlobe} />}
      <aside className="home-panneau" ref={panelRef}>
        <HomeHeader
          onNewProject={() => setDialog({ kind: 'new' })}
          onOpenWhatsNew={onOpenWhatsNew}
          majDisponible={majDisponible}
          onOpenUpdates={onOpenUpdates}
          onProductTour={onProductTour}
          productTourReady={productTourReady}
          productTourChecking={productTourChecking}
          onMonitoringDemo={onMonitoringDemo}
        />
        <ProjectList
          projects={projects}
          loading={list.loading}
          error={list.error}
          retrying={list.retrying}
          onRetry={list.retry}
          selectedId={selectedId}
          cardStates={cardStates}
          menuFor={menu?.project.id ?? null}
          onSelect={select}
          onOpen={open}
          onMenu={openMenu}
        />
      </aside>
      {showBanner && <CoverageBanner ref={bannerRef} totals={totals} />}
      <GlobeDock
        ref={dockRef}
        globe={globe}
        hote={zoneHost}
        onCarte={(panel) => {
          gebcoPanelRef.current = panel;
          setZonePanel(panel);
        }}
        onCreated={(project) => {
          void reload();
          enter(project);
        }}
      />
      <div className="home-zone-hote" ref={setZoneHost} />
      {hovered !== null && <p className="home-survol">{hoverPositionText(hovered)}</p>}
      {selected !== null && infoPlacement !== null && (
        <GlobeInfoCard project={selected} placement={infoPlacement} onOpen={() => open(selected)} />
      )}
      {menu !== null && (
        <ProjectMenu
          anchor={menu.anchor}
          projectName={menu.project.name}
          fromKeyboard={menu.fromKeyboard}
          onClose={() => setMenu(null)}
          onChoose={(choice) => choose(menu.project, choice)}
        />
      )}
      {dialog?.kind === 'new' && (
        <NameDialog
          title="New project"
          confirmLabel="Create"
          busyLabel="Creating…"
          withDescription
          failurePrefix="Couldn't create the project: "
          onCancel={() => setDialog(null)}
          onConfirm={async (name, description) => {
            const project = await createProject(name, description);
            setDialog(null);
            enter(project);
          }}
        />
      )}
      {dialog?.kind === 'rename' && (
        <NameDialog
          title="Rename project"
          confirmLabel="Rename"
          busyLabel="Renaming…"
          initialName={dialog.project.name}
          failurePrefix="Couldn't rename the project: "
          onCancel={() => setDialog(null)}
          onConfirm={async (name) => {
            await dbUpdateProjectName(dialog.project.id, name);
            setDialog(null);
            await reload();
          }}
        />
      )}
      {dialog?.kind === 'duplicate' && (
        <NameDialog
          title="Duplicate project"
          confirmLabel="Duplicate"
          busyLabel="Duplicating…"
          initialName={`${dialog.project.name} copy`}
          failurePrefix="Couldn't duplicate: "
          onCancel={() => setDialog(null)}
          onConfirm={(name) => {
            setDialog(null);
            duplicate(dialog.project, name);
          }}
        />
      )}
      {dialog?.kind === 'delete' && (
        <ConfirmDialog
          title={`Delete “${dialog.project.name}”?`}
          message="The project and everything in it are removed from this machine. This can't be undone."
          confirmLabel="Delete"
          onCancel={() => setDialog(null)}
          onConfirm={() => {
            setDialog(null);
            remove(dialog.project);
          }}
        />
      )}
    </div>
  );
}
