import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { VersionBanner } from './shell/versionBanner';
import './shell/pageStart.css';

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <VersionBanner />
  </StrictMode>,
);
