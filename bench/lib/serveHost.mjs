import { spawn } from 'node:child_process';
import { hostBinary as harnessHostBinary } from '../../tools/harness/host.mjs';
import { hostEnv } from '../../tools/harness/environment.mjs';

export const hostBinary = harnessHostBinary();

/** The environment of a host whose home, data, settings, cache and state all lie under `home`. */
export function homeEnv(home) {
  return hostEnv(home);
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
