import { getCurrentWindow, isInsideHost } from '../bridge';

export type ThemeName = 'dark' | 'light' | 'gris';
export type StageKey = 'preparer' | 'surveiller' | 'rapport' | 'simulation';
export type ThemeListener = (theme: ThemeName) => void;

export const THEME_STORAGE_KEY = 'velmora.theme';
export const THEME_TRANSITION_CLASS = 'theme-en-transition';
export const THEME_TRANSITION_MS = 300;

const CYCLE: readonly ThemeName[] = ['dark', 'light', 'gris'];

const RENDER_BACKGROUND: Record<ThemeName, number> = {
  dark: 0x0b0d11,
  light: 0xf6f6f8,
  // The 3D view stays dark in the grey theme.
  gris: 0x14171c,
};

export function isThemeName(value: unknown): value is ThemeName {
  return value === 'dark' || value === 'light' || value === 'gris';
}

/** What the theme module touches; tests hand in their own. */
export interface ThemeEnvironment {
  root: HTMLElement;
  storage: () => Storage | null;
  prefersLight: () => boolean;
  sendWindowTheme: (theme: 'dark' | 'light') => void;
  setTimer: (run: () => void, ms: number) => unknown;
  clearTimer: (timer: unknown) => void;
}

function readStored(env: ThemeEnvironment): ThemeName | null {
  try {
    const value = env.storage()?.getItem(THEME_STORAGE_KEY);
    return isThemeName(value) ? value : null;
  } catch {
    return null;
  }
}

export function createThemeModule(env: ThemeEnvironment) {
  // Settled once; later changes of the system preference are not followed.
  let theme: ThemeName = readStored(env) ?? (env.prefersLight() ? 'light' : 'dark');
  let stage: StageKey | null = null;
  let transitionTimer: unknown = null;
  const listeners = new Set<ThemeListener>();

  const notify = () => {
    for (const listener of [...listeners]) listener(theme);
  };

  // "gris" is a light-looking theme for the window's native parts.
  const sendWindowTheme = () => env.sendWindowTheme(theme === 'dark' ? 'dark' : 'light');

  function setTheme(next: ThemeName): void {
    theme = next;
    env.root.classList.add(THEME_TRANSITION_CLASS);
    if (transitionTimer !== null) env.clearTimer(transitionTimer);
    transitionTimer = env.setTimer(() => {
      transitionTimer = null;
      env.root.classList.remove(THEME_TRANSITION_CLASS);
    }, THEME_TRANSITION_MS);
    env.root.setAttribute('data-theme', next);
    sendWindowTheme();
    try {
      env.storage()?.setItem(THEME_STORAGE_KEY, next);
    } catch {
      // The theme still applies until the program ends.
    }
    notify();
  }

  return {
    currentTheme: (): ThemeName => theme,
    themeBackgroundColor: (of: ThemeName = theme): number => RENDER_BACKGROUND[of],
    setTheme,
    cycleTheme(): ThemeName {
      const next = CYCLE[(CYCLE.indexOf(theme) + 1) % CYCLE.length];
      setTheme(next);
      return next;
    },
    subscribeTheme(listener: ThemeListener): () => void {
      listeners.add(listener);
      return () => {
        listeners.delete(listener);
      };
    },
    applyThemeAtStart(): void {
      env.root.setAttribute('data-theme', theme);
      sendWindowTheme();
    },
    setStageAttribute(next: StageKey | null): void {
      if (next === stage) return;
      stage = next;
      if (next === null) env.root.removeAttribute('data-etape');
      else env.root.setAttribute('data-etape', next);
      // Painters that use the accent colour repaint.
      notify();
    },
  };
}

export type ThemeModule = ReturnType<typeof createThemeModule>;

function pageEnvironment(): ThemeEnvironment {
  return {
    root: document.documentElement,
    storage: () => window.localStorage,
    prefersLight: () =>
      typeof window.matchMedia === 'function' && window.matchMedia('(prefers-color-scheme: light)').matches,
    sendWindowTheme(theme) {
      if (!isInsideHost()) return;
      getCurrentWindow()
        .setTheme(theme)
        .catch(() => {});
    },
    setTimer: (run, ms) => window.setTimeout(run, ms),
    clearTimer: (timer) => window.clearTimeout(timer as number),
  };
}

const page = createThemeModule(pageEnvironment());

export const {
  currentTheme,
  themeBackgroundColor,
  setTheme,
  cycleTheme,
  subscribeTheme,
  applyThemeAtStart,
  setStageAttribute,
} = page;
