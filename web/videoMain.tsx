// The theme sheet comes first so the main sheet wins at equal specificity.
import './shell/theme/theme.css';
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { applyThemeAtStart, installGuards, RootPlaceholder } from './shell';
import './shell/motion.css';

// The video window follows the stored theme too, set before its first render.
applyThemeAtStart();
installGuards(document);
createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <RootPlaceholder />
  </StrictMode>,
);
