import './titleBar.css';
import { useEffect, useState } from 'react';
import { getCurrentWindow } from '../bridge/window';
import { isInsideHost } from '../bridge/ipc';
import { Logo } from '../kit/Logo';
import { DRAG_REGION_ATTRIBUTE } from '../overlay/overlayLayers';
import { currentTheme, cycleTheme, subscribeTheme, type ThemeName } from '../theme/theme';
import { ElapsedTime } from './ElapsedTime';

export interface TitleBarProps {
  title: string;
  project?: string;
  etiquette?: string;
  enregistrement?: string;
  enregistrementDepuisMs?: number | null;
  onBack?: () => void;
  aideOuverte?: boolean;
  onAide?: () => void;
}

// The name of the theme a click switches to.
export const NEXT_THEME_NAME: Readonly<Record<ThemeName, string>> = { dark: 'Light', light: 'Grey', gris: 'Dark' };

export { DRAG_THRESHOLD_PX } from './dragRegions';

// Moves and double clicks on marked elements are handled document-wide (installDragRegions),
// the same way as the drag strips over dialogs and the palette.
const drag = { [DRAG_REGION_ATTRIBUTE]: '' };

// Window calls report nothing: a refused move or maximise leaves the bar as it is.
const quietly = (call: () => Promise<unknown>) => {
  void call().catch(() => {});
};

function ThemeIcon({ theme }: { theme: ThemeName }) {
  return (
    <svg className="icone" viewBox="0 0 16 16" width={16} height={16} aria-hidden="true" focusable="false">
      {theme === 'dark' && (
        <>
          <circle cx="8" cy="8" r="3.2" />
          <path d="M8 1v2M8 13v2M1 8h2M13 8h2M3 3l1.4 1.4M11.6 11.6L13 13M3 13l1.4-1.4M11.6 4.4L13 3" />
        </>
      )}
      {theme === 'light' && <path d="M2.5 3.5h11a1 1 0 011 1v7a1 1 0 01-1 1h-11a1 1 0 01-1-1v-7a1 1 0 011-1zM4 6.5h4M4 9h3M11.5 6v4" />}
      {theme === 'gris' && <path d="M10.5 2.5a5.5 5.5 0 104 7.5 4.5 4.5 0 01-4-7.5z" />}
    </svg>
  );
}

const glyph = (d: string) => (
  <svg className="icone" viewBox="0 0 16 16" width={12} height={12} aria-hidden="true" focusable="false">
    <path d={d} />
  </svg>
);

export function TitleBar(props: TitleBarProps) {
  const { title, project, etiquette, enregistrement, enregistrementDepuisMs, onBack, aideOuverte = false, onAide } = props;
  const inHost = isInsideHost();
  const [theme, setThemeState] = useState<ThemeName>(currentTheme);
  const [maximised, setMaximised] = useState(false);

  useEffect(() => {
    document.title = project ? `${project} - ${title}` : title;
  }, [title, project]);

  useEffect(() => {
    setThemeState(currentTheme());
    return subscribeTheme(setThemeState);
  }, []);

  useEffect(() => {
    if (!inHost) return undefined;
    const win = getCurrentWindow();
    let live = true;
    const reread = () =>
      quietly(() =>
        win.isMaximized().then((m) => {
          if (live) setMaximised(m);
        }),
      );
    reread();
    const unlisten = win.onResized(reread);
    return () => {
      live = false;
      void unlisten.then((off) => off()).catch(() => {});
    };
  }, [inHost]);

  if (!inHost) return null;
  const win = getCurrentWindow();

  const nextName = NEXT_THEME_NAME[theme];
  return (
    <div className="titlebar" {...drag}>
      {onBack && (
        <button type="button" className="titlebar-back" aria-label="Back to projects" title="Back to projects" onClick={onBack}>
          {glyph('M10 3L5 8l5 5')}
        </button>
      )}
      {project !== undefined && (
        <>
          <span className="titlebar-title" {...drag}>
            <Logo hauteur={12} nom={title} />
          </span>
          <span className="titlebar-sep" {...drag}>
            /
          </span>
          <span className="titlebar-doc" title={project} {...drag}>
            {project}
          </span>
          {etiquette && (
            <span className="titlebar-etiquette" {...drag}>
              {etiquette}
            </span>
          )}
          {enregistrement && (
            <span className="titlebar-etiquette titlebar-rec" role="status" {...drag}>
              <span className="titlebar-rec-point" />
              {enregistrement}
              {typeof enregistrementDepuisMs === 'number' && Number.isFinite(enregistrementDepuisMs) && (
                <ElapsedTime depuisMs={enregistrementDepuisMs} />
              )}
            </span>
          )}
        </>
      )}
      <div className="titlebar-controls">
        {onAide && (
          <>
            <button
              type="button"
              className={aideOuverte ? 'titlebar-button titlebar-aide titlebar-button-actif' : 'titlebar-button titlebar-aide'}
              data-guide="help"
              aria-pressed={aideOuverte}
              aria-label="Help"
              title="Help (F1)"
              onClick={onAide}
            >
              {glyph('M8 1.5a6.5 6.5 0 100 13 6.5 6.5 0 000-13zM6.2 6.2a1.9 1.9 0 113 1.5c-.8.5-1.2.9-1.2 1.8M8 11.2v.3')}
            </button>
            <span className="titlebar-filet" />
          </>
        )}
        <button
          type="button"
          className="titlebar-button titlebar-theme"
          data-guide="theme"
          aria-label={`Switch to ${nextName} theme`}
          title={`${nextName} theme`}
          onClick={() => setThemeState(cycleTheme())}
        >
          <ThemeIcon theme={theme} />
        </button>
        <span className="titlebar-filet" />
        <button type="button" className="titlebar-button" aria-label="Minimize" title="Minimize" onClick={() => quietly(() => win.minimize())}>
          {glyph('M3 8h10')}
        </button>
        <button
          type="button"
          className="titlebar-button"
          aria-label={maximised ? 'Restore' : 'Maximize'}
          title={maximised ? 'Restore' : 'Maximize'}
          onClick={() => quietly(() => win.toggleMaximize())}
        >
          {maximised ? glyph('M3 5.5h7.5V13H3zM5.5 5.5V3H13v7.5h-2.5') : glyph('M3 3h10v10H3z')}
        </button>
        <button type="button" className="titlebar-button titlebar-close" aria-label="Close" title="Close" onClick={() => quietly(() => win.close())}>
          {glyph('M3.5 3.5l9 9M12.5 3.5l-9 9')}
        </button>
      </div>
    </div>
  );
}
