import { spawn } from 'node:child_process';
import { join, resolve } from 'node:path';

const root = resolve(import.meta.dirname, '../..');
export const hostBinary = process.env.VELMORA3_BIN ?? join(root, 'build/velmora3-test-host');

/** The environment of a host whose home, data, settings, cache and state all lie under `home`. */
export function homeEnv(home) {
  return {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: `${home}/data`,
    XDG_CONFIG_HOME: `${home}/config`,
    XDG_CACHE_HOME: `${home}/cache`,
    XDG_STATE_HOME: `${home}/state`,
    // Outside services point at a closed loopback port unless the caller hands its own stand-in.
    VELMORA3_GEBCO_DATASET_URL: process.env.VELMORA3_GEBCO_DATASET_URL ?? 'https://127.0.0.1:9/gebco',
    VELMORA3_GEBCO_WMS_URL: process.env.VELMORA3_GEBCO_WMS_URL ?? 'https://127.0.0.1:9/mapserv',
    VELMORA3_GEOLOCATION_URL: process.env.VELMORA3_GEOLOCATION_URL ?? 'https://127.0.0.1:9/',
  };
}

/** The real host serving its pages on a free loopback port; `url` is the main page's address. */
export function startServeHost(home, { binary = hostBinary, env = homeEnv(home) } = {}) {
  const child = spawn(binary, ['--serve', '--port', '0'], { cwd: home, env, stdio: ['ignore', 'pipe', 'inherit'] });
  const url = new Promise((done, fail) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.split('\n').find((l) => l.startsWith('main '));
      if (line) done(line.slice(5).trim());
    });
    child.on('exit', (code) => fail(new Error(`host exited with ${code}`)));
  });
  return { url, child };
}
