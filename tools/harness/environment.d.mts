export type Env = Record<string, string | undefined>;
export const OFFLINE_DEFAULTS: Readonly<Record<string, string>>;
export function offlineServices(env?: Env): Record<string, string>;
export function homeLayout(home: string): Record<'HOME' | 'XDG_DATA_HOME' | 'XDG_CONFIG_HOME' | 'XDG_CACHE_HOME' | 'XDG_STATE_HOME', string>;
export function hostEnv(home: string, extra?: Env, base?: Env): Env;
export function makeHome(prefix?: string): { home: string; layout: ReturnType<typeof homeLayout>; remove(): void };
export function appFolders(home: string): { data: string; config: string; database: string };
