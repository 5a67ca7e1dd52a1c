// What every host a test or bench starts gets: a home of one layout and the outside services
// pointed at a closed port, so nothing reaches past this machine.
import { mkdirSync, mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

const here = import.meta.dirname;

/** The closed-port default of each outside service, from offline-services.env. */
export const OFFLINE_DEFAULTS = Object.freeze(
  Object.fromEntries(
    readFileSync(path.join(here, 'offline-services.env'), 'utf8')
      .split('\n')
      .map((line) => line.trim())
      .filter((line) => line !== '' && !line.startsWith('#'))
      .map((line) => [line.slice(0, line.indexOf('=')), line.slice(line.indexOf('=') + 1)]),
  ),
);

/** Each outside service's address: the one `env` sets (not empty), else its closed-port default. */
export function offlineServices(env = process.env) {
  return Object.fromEntries(Object.entries(OFFLINE_DEFAULTS).map(([name, fallback]) => [name, env[name] || fallback]));
}

/** HOME and the four XDG folders under `home`, where the desktop would put them by default. */
export function homeLayout(home) {
  return {
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    XDG_STATE_HOME: path.join(home, '.local/state'),
  };
}

/** The program's own folders in a home of that layout: its data, its settings and its database. */
export function appFolders(home) {
  const layout = homeLayout(home);
  const config = path.join(layout.XDG_CONFIG_HOME, 'com.velmora3.app');
  return { data: path.join(layout.XDG_DATA_HOME, 'com.velmora3.app'), config, database: path.join(config, 'velmora3.db') };
}

/** A host's whole environment: `base`, its home, the outside services, then `extra` over all. */
export function hostEnv(home, extra = {}, base = process.env) {
  return { ...base, ...homeLayout(home), ...offlineServices(base), ...extra };
}

/** A fresh temporary home with its folders made; `remove` deletes it. */
export function makeHome(prefix = 'velmora3-home-') {
  const home = mkdtempSync(path.join(tmpdir(), prefix));
  const layout = homeLayout(home);
  for (const [name, dir] of Object.entries(layout)) if (name !== 'HOME') mkdirSync(dir, { recursive: true });
  return { home, layout, remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 }) };
}
