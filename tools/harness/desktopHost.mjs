// The desktop host (WebKitGTK) once, under the harness's display, with a page script that logs
// through test_log and ends with test_exit: for the desktop benches.
import { execFile } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { startDisplay } from './display.mjs';
import { hostEnv } from './environment.mjs';
import { hostBinary } from './host.mjs';

/**
 * Runs the host in `home` with `script` evaluated in its main page and answers the lines the page
 * logged; `env` adds to the host's environment. A host that fails or logs nothing is an error.
 */
export async function runDesktopHost({ home, script, env = {}, binary = hostBinary(), timeout = 120_000 }) {
  const { display, stop } = await startDisplay();
  const log = path.join(home, 'page.log');
  try {
    const hostEnvironment = hostEnv(home, { DISPLAY: display, VELMORA3_TEST_LOG: log, VELMORA3_TEST_EVAL: script, ...env });
    const stderr = await new Promise((resolve, reject) => {
      execFile(binary, [], { cwd: home, env: hostEnvironment, timeout, maxBuffer: 1 << 24 }, (error, _out, err) =>
        error ? reject(new Error(`The desktop host failed: ${error.message}\n${err.slice(-4000)}`)) : resolve(err),
      );
    });
    const lines = existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n').filter(Boolean) : [];
    if (lines.length === 0) throw new Error(`The desktop page logged nothing${stderr ? `\n${stderr.slice(-4000)}` : ''}`);
    return lines;
  } finally {
    await stop();
  }
}

/** The last line the page logged, read as JSON; an `error` in it is thrown. */
export async function runDesktopJson(options) {
  const lines = await runDesktopHost(options);
  const result = JSON.parse(lines[lines.length - 1]);
  if (result && result.error) throw new Error(`The desktop page failed: ${result.error}`);
  return result;
}
