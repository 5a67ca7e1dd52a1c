import { invoke } from './invoke';

// The folders the host knows by name; the fs calls take the same names.
export enum BaseDirectory {
  AppData = 'AppData',
  AppLocalData = 'AppLocalData',
  AppConfig = 'AppConfig',
  AppCache = 'AppCache',
  AppLog = 'AppLog',
  Resource = 'Resource',
  Document = 'Document',
  Home = 'Home',
  Temp = 'Temp',
}

export const sep = '/';
export const delimiter = ':';

export function resolveDirectory(directory: BaseDirectory, path?: string): Promise<string> {
  return invoke<string>('plugin:path|resolve_directory', path === undefined ? { directory } : { directory, path });
}

export const appDataDir = () => resolveDirectory(BaseDirectory.AppData);
export const appLocalDataDir = () => resolveDirectory(BaseDirectory.AppLocalData);
export const appConfigDir = () => resolveDirectory(BaseDirectory.AppConfig);
export const appCacheDir = () => resolveDirectory(BaseDirectory.AppCache);
export const appLogDir = () => resolveDirectory(BaseDirectory.AppLog);
export const resourceDir = () => resolveDirectory(BaseDirectory.Resource);
export const documentDir = () => resolveDirectory(BaseDirectory.Document);
export const homeDir = () => resolveDirectory(BaseDirectory.Home);
export const tempDir = () => resolveDirectory(BaseDirectory.Temp);

export function join(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|join', { paths });
}

export function resolve(...paths: string[]): Promise<string> {
  return invoke<string>('plugin:path|resolve', { paths });
}

export function normalize(path: string): Promise<string> {
  return invoke<string>('plugin:path|normalize', { path });
}

export function dirname(path: string): Promise<string> {
  return invoke<string>('plugin:path|dirname', { path });
}

export function basename(path: string, ext?: string): Promise<string> {
  return invoke<string>('plugin:path|basename', ext === undefined ? { path } : { path, ext });
}

// With the dot (".mp4"); empty when there is none.
export function extname(path: string): Promise<string> {
  return invoke<string>('plugin:path|extname', { path });
}

export function isAbsolute(path: string): Promise<boolean> {
  return invoke<boolean>('plugin:path|is_absolute', { path });
}
