// The theme sheet comes first so the main sheet wins at equal specificity.
import './shell/theme/theme.css';
import { lazy, StrictMode, Suspense, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { ProjectRow } from './data';
import { applyThemeAtStart, installDragRegions, installGuards, loadFonts, RootPlaceholder } from './shell';
import './shell/motion.css';

// Its own chunk: the project data and the list load after the first paint.
const HomeScreen = lazy(() => import('./home').then((home) => ({ default: home.HomeScreen })));

function MainWindow() {
  const [project, setProject] = useState<ProjectRow | null>(null);
  return (
    <RootPlaceholder titleBar project={project?.name} onBack={() => setProject(null)}>
      <Suspense fallback={null}>
        <HomeScreen onOpenProject={setProject} />
      </Suspense>
    </RootPlaceholder>
  );
}

applyThemeAtStart();
// Only warms the faces canvases use; the interface does not wait for it.
void loadFonts();
installGuards(document);
installDragRegions(document);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <MainWindow />
  </StrictMode>,
);
