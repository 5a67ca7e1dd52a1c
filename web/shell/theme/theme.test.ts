import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createThemeModule, THEME_STORAGE_KEY, type ThemeEnvironment } from './theme';

function memoryStorage(initial: Record<string, string> = {}): Storage {
  const data = new Map(Object.entries(initial));
  return {
    get length() {
      return data.size;
    },
    clear: () => data.clear(),
    getItem: (key) => data.get(key) ?? null,
    key: (index) => [...data.keys()][index] ?? null,
    removeItem: (key) => void data.delete(key),
    setItem: (key, value) => void data.set(key, String(value)),
  };
}

interface Setup {
  stored?: string;
  prefersLight?: boolean;
  storage?: () => Storage | null;
}

function setup({ stored, prefersLight = false, storage }: Setup = {}) {
  const root = document.createElement('html');
  const store = memoryStorage(stored === undefined ? {} : { [THEME_STORAGE_KEY]: stored });
  const windowThemes: string[] = [];
  const env: ThemeEnvironment = {
    root,
    storage: storage ?? (() => store),
    prefersLight: () => prefersLight,
    sendWindowTheme: (theme) => windowThemes.push(theme),
    setTimer: (run, ms) => setTimeout(run, ms),
    clearTimer: (timer) => clearTimeout(timer as ReturnType<typeof setTimeout>),
  };
  return { module: createThemeModule(env), root, store, windowThemes };
}

describe('the theme settled at load', () => {
  it.each([
    { stored: 'light', prefersLight: false, expected: 'light' },
    { stored: 'gris', prefersLight: false, expected: 'gris' },
    { stored: 'dark', prefersLight: true, expected: 'dark' },
    { stored: 'grey', prefersLight: false, expected: 'dark' },
    { stored: 'Dark', prefersLight: true, expected: 'light' },
    { stored: '', prefersLight: false, expected: 'dark' },
    { stored: undefined, prefersLight: true, expected: 'light' },
    { stored: undefined, prefersLight: false, expected: 'dark' },
  ])('stored $stored with a light preference $prefersLight gives $expected', ({ stored, prefersLight, expected }) => {
    expect(setup({ stored, prefersLight }).module.currentTheme()).toBe(expected);
  });

  it('counts unreadable storage as nothing stored', () => {
    const { module } = setup({
      prefersLight: true,
      storage: () => {
        throw new Error('denied');
      },
    });
    expect(module.currentTheme()).toBe('light');
  });

  it('applies at start without storing or notifying', () => {
    const { module, root, store, windowThemes } = setup({ stored: 'gris' });
    const heard = vi.fn();
    module.subscribeTheme(heard);
    module.applyThemeAtStart();
    expect(root.getAttribute('data-theme')).toBe('gris');
    expect(windowThemes).toEqual(['light']);
    expect(heard).not.toHaveBeenCalled();
    expect(store.length).toBe(1);
    expect(root.classList.contains('theme-en-transition')).toBe(false);
  });
});

describe('switching themes', () => {
  beforeEach(() => {
    vi.useFakeTimers();
  });
  afterEach(() => {
    vi.useRealTimers();
  });

  it('cycles light, gris, dark, storing and announcing each', () => {
    const { module, root, store, windowThemes } = setup();
    const heard: string[] = [];
    module.subscribeTheme((theme) => heard.push(theme));
    const seen = [1, 2, 3].map(() => {
      const theme = module.cycleTheme();
      return [theme, root.getAttribute('data-theme'), store.getItem(THEME_STORAGE_KEY)];
    });
    expect(seen).toEqual([
      ['light', 'light', 'light'],
      ['gris', 'gris', 'gris'],
      ['dark', 'dark', 'dark'],
    ]);
    expect(heard).toEqual(['light', 'gris', 'dark']);
    expect(windowThemes).toEqual(['light', 'light', 'dark']);
  });

  it('removes the transition class 300 ms after the last change', () => {
    const { module, root } = setup();
    const transitioning = () => root.classList.contains('theme-en-transition');
    module.cycleTheme();
    vi.advanceTimersByTime(200);
    module.cycleTheme();
    vi.advanceTimersByTime(200);
    expect(transitioning()).toBe(true);
    vi.advanceTimersByTime(99);
    expect(transitioning()).toBe(true);
    vi.advanceTimersByTime(1);
    expect(transitioning()).toBe(false);
  });

  it('keeps the theme when storing it fails', () => {
    const broken = memoryStorage();
    broken.setItem = () => {
      throw new Error('quota');
    };
    const { module, root } = setup({ storage: () => broken });
    module.setTheme('gris');
    expect(module.currentTheme()).toBe('gris');
    expect(root.getAttribute('data-theme')).toBe('gris');
  });

  it('stops notifying a listener once it unsubscribed', () => {
    const { module } = setup();
    const heard = vi.fn();
    const off = module.subscribeTheme(heard);
    module.setTheme('light');
    off();
    module.setTheme('dark');
    expect(heard).toHaveBeenCalledTimes(1);
  });
});

describe('the stage attribute', () => {
  it('notifies with the current theme only when the value changes', () => {
    const { module, root } = setup({ stored: 'light' });
    const heard: string[] = [];
    module.subscribeTheme((theme) => heard.push(theme));
    const attributes = (['surveiller', 'surveiller', 'rapport', null, null] as const).map((stage) => {
      module.setStageAttribute(stage);
      return root.getAttribute('data-etape');
    });
    expect(attributes).toEqual(['surveiller', 'surveiller', 'rapport', null, null]);
    expect(heard).toEqual(['light', 'light', 'light']);
  });
});

describe('the render background', () => {
  it.each([
    ['dark', 0x0b0d11],
    ['light', 0xf6f6f8],
    ['gris', 0x14171c],
  ] as const)('of %s is %i', (theme, colour) => {
    expect(setup().module.themeBackgroundColor(theme)).toBe(colour);
  });

  it('defaults to the current theme', () => {
    const { module } = setup({ stored: 'gris' });
    expect(module.themeBackgroundColor()).toBe(0x14171c);
  });
});
