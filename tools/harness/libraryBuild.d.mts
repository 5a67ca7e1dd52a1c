export interface LibraryBuild {
  entry: string;
  fileName: string;
  minify?: boolean;
  root?: string;
  base?: string;
  worker?: boolean;
  oneFile?: boolean;
  format?: 'es' | 'iife';
  name?: string;
  plugins?: unknown[];
  external?: (string | RegExp)[];
}

export function buildLibrary(options: LibraryBuild): Promise<{ code: string; files: Map<string, string> }>;
export function importLibrary(entry: string, options?: Omit<LibraryBuild, 'entry' | 'fileName'>): Promise<Record<string, any>>;

export interface PageBuild {
  root: string;
  outDir: string;
  input?: string;
  base?: string;
  alias?: { find: string | RegExp; replacement: string }[];
  configFile?: string | false;
  vite?: Record<string, any>;
}

export function buildPage(options: PageBuild): Promise<string>;
export function importModules(paths: string[], options?: Omit<LibraryBuild, 'entry' | 'fileName'>): Promise<Record<string, Record<string, any>>>;
