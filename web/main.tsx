// The theme sheet comes first so the main sheet wins at equal specificity.
import './shell/theme/theme.css';
import { applyThemeAtStart, installDragRegions, installGuards, loadFonts } from './shell/start';

applyThemeAtStart();
// Only warms the faces canvases use; the interface does not wait for it.
void loadFonts();
installGuards(document);
installDragRegions(document);
// React and the root follow in a chunk of their own, so the page's load (and its first answer to
// the host) does not wait for them to be parsed and run.
void import('./mainRoot').then(({ renderMain }) => renderMain(document.getElementById('root')!));
