// The theme sheet comes first so the window's own sheet wins at equal specificity.
import './shell/theme/theme.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { applyThemeAtStart, installGuards } from './shell';
import { VideoWindowApp } from './video/window';
import './shell/motion.css';

// The video window follows the stored theme too, set before its first render.
applyThemeAtStart();
installGuards(document);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <VideoWindowApp />
  </StrictMode>,
);
