// The theme sheet comes first so the main sheet wins at equal specificity.
import './shell/theme/theme.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { applyThemeAtStart, installDragRegions, installGuards, loadFonts } from './shell';
import { App } from './app';
import './shell/motion.css';

applyThemeAtStart();
// Only warms the faces canvases use; the interface does not wait for it.
void loadFonts();
installGuards(document);
installDragRegions(document);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <App />
  </StrictMode>,
);
