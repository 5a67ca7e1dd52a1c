// The navigation-log bench's page: the import wizard, and a bare reader that takes the same file's
// text and splits it into lines on the page thread.
import '../../web/shell/theme/theme.css';
import { createRoot } from 'react-dom/client';
import { TraceImportWizard } from '../../web/dives/import/TraceImportWizard';

const root = createRoot(document.getElementById('root')!);
let mounts = 0;
let sink = 0;

Object.assign(window, {
  __navlog: {
    mountWizard() {
      root.render(<TraceImportWizard key={mounts++} onImport={async () => undefined} onClose={() => undefined} />);
    },
    unmount() {
      root.render(null);
    },
  },
});

const bare = document.getElementById('bare') as HTMLInputElement;
bare.addEventListener('change', async () => {
  const file = bare.files?.[0];
  bare.value = '';
  if (!file) return;
  const lines = (await file.text()).split('\n');
  sink += lines.length;
  document.body.dataset.bareLines = String(lines.length + (sink < 0 ? 1 : 0));
});
