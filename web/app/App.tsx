import { lazy, memo, Suspense, useCallback, useEffect, useRef, useState } from 'react';
import type { ProjectViewerProps } from '../viewer';
import { getDatabase, isMonitoringDemo, type ProjectRow } from '../data';
import { TitleBar, useLeaveGuard } from '../shell';
import {
  infoOf,
  localStore,
  rememberOfferedVersion,
  shouldOfferUpdate,
  UpdateDialog,
  useShowWhatsNew,
  useUpdateController,
  WhatsNewDialog,
} from '../updates';
import { whenIdle } from './whenIdle';

// Each in its own chunk: the home screen's globe and the viewer's scene load when first shown.
// Memoised: the update controller's progress re-renders the root many times a second.
const HomeScreen = memo(lazy(() => {
  // The database opens and checks its schema while the chunk loads; the list asks it again and
  // sees any failure there.
  getDatabase().catch(() => undefined);
  return import('../home').then((home) => ({ default: home.HomeScreen }));
}));
// One load shared by the idle prefetch and the first opening; a failed one is tried again.
type ViewerModule = typeof import('../viewer');
let viewerChunk: Promise<ViewerModule> | null = null;
let viewerLoaded: ViewerModule | null = null;
const loadViewer = () =>
  (viewerChunk ??= import('../viewer').then(
    (viewer) => (viewerLoaded = viewer),
    (error: unknown) => {
      viewerChunk = null;
      throw error;
    },
  ));
const LazyProjectViewer = lazy(() => loadViewer().then((viewer) => ({ default: viewer.ProjectViewer })));
// Chosen once per opening. Code already at hand mounts at once: React.lazy would still wait a
// tick for its promise, showing "Loading..." and rendering twice before the viewer's first work.
function ProjectViewer(props: ProjectViewerProps) {
  const [Viewer] = useState(() => viewerLoaded?.ProjectViewer ?? LazyProjectViewer);
  return <Viewer {...props} />;
}

const FrameTitleBar = memo(TitleBar);

const loadingScreen = <div className="app-loading">Loading...</div>;

/** How long after start the update check runs, silently. */
export const SILENT_UPDATE_CHECK_MS = 5000;

/** The main window: the title bar, then the home screen or the open project. */
export function App() {
  const [project, setProject] = useState<ProjectRow | null>(null);
  const [reopenCount, setReopenCount] = useState(0);
  const [terrainReady, setTerrainReady] = useState(false);
  const leave = useLeaveGuard({ projectOpen: project !== null });
  const maj = useUpdateController();
  const [updatesOpen, setUpdatesOpen] = useState(false);
  const [whatsNewOpen, setWhatsNewOpen] = useState(false);
  const showWhatsNew = useShowWhatsNew();
  useEffect(() => {
    if (showWhatsNew) setWhatsNewOpen(true);
  }, [showWhatsNew]);

  // Read when the silent check answers, not when it started.
  const projectOpenRef = useRef(false);
  projectOpenRef.current = project !== null;
  const majRef = useRef(maj);
  majRef.current = maj;
  useEffect(() => {
    const timer = setTimeout(() => {
      // A check, download or install the crew started first is never overtaken: a check empties
      // the downloaded package.
      if (majRef.current.etape.sorte !== 'repos') return;
      void majRef.current.verifier(true).then((info) => {
        if (!info) return;
        const storage = localStore();
        if (!shouldOfferUpdate(storage, info.version, projectOpenRef.current)) return;
        rememberOfferedVersion(storage, info.version);
        setUpdatesOpen(true);
      });
    }, SILENT_UPDATE_CHECK_MS);
    return () => clearTimeout(timer);
  }, []);
  const openWhatsNew = useCallback(() => setWhatsNewOpen(true), []);
  const openUpdates = useCallback(() => setUpdatesOpen(true), []);
  const restartToUpdate = useCallback(
    () => leave.partir(() => leave.apresEnregistrement(maj.installer)),
    [leave.partir, leave.apresEnregistrement, maj.installer],
  );

  const openProject = useCallback((row: ProjectRow) => {
    setProject((old) => {
      if (old?.id !== row.id) setTerrainReady(false);
      return row;
    });
  }, []);
  const goHome = useCallback(
    () =>
      leave.partir(() => {
        setTerrainReady(false);
        setProject(null);
      }),
    [leave.partir],
  );
  const reopen = useCallback(() => setReopenCount((n) => n + 1), []);
  // Fetched while the home screen is idle, so a press on a card does not wait for the viewer's code.
  const homeShown = project === null;
  useEffect(() => {
    if (!homeShown) return undefined;
    return whenIdle(() => void loadViewer().catch(() => undefined));
  }, [homeShown]);

  return (
    <div className="app-frame" data-terrain-pret={project !== null && terrainReady ? 'oui' : 'non'}>
      <FrameTitleBar
        title="Velmora 3"
        project={project?.name}
        etiquette={isMonitoringDemo(project) ? 'DEMO' : undefined}
        enregistrement={project ? (leave.badge.texte ?? undefined) : undefined}
        enregistrementDepuisMs={project ? leave.badge.depuisMs : null}
        onBack={project ? goHome : undefined}
      />
      <div className="app-frame-body">
        {/* One boundary per screen: a shared one keeps the home screen mounted but hidden while the
            viewer's chunk loads, and going back then showed it with the list it had read before. */}
        {project ? (
          <Suspense key="viewer" fallback={loadingScreen}>
            <ProjectViewer
              key={`${project.id}:${reopenCount}`}
              project={project}
              onGardeSortie={leave.setGuard}
              onTerrainPret={setTerrainReady}
              onRetourProjets={goHome}
              onReouvrir={reopen}
            />
          </Suspense>
        ) : (
          <Suspense key="home" fallback={loadingScreen}>
            <HomeScreen
              onOpenProject={openProject}
              onOpenWhatsNew={openWhatsNew}
              majDisponible={infoOf(maj.etape)?.version ?? null}
              onOpenUpdates={openUpdates}
            />
          </Suspense>
        )}
        {whatsNewOpen && <WhatsNewDialog onClose={() => setWhatsNewOpen(false)} />}
        {updatesOpen && <UpdateDialog maj={maj} onRedemarrer={restartToUpdate} onClose={() => setUpdatesOpen(false)} />}
      </div>
      {leave.dialogue}
    </div>
  );
}
