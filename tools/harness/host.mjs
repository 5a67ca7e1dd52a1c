// The real host in serve mode on a free loopback port, in a temporary home removed by stop().
import { spawn } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { hostEnv } from './environment.mjs';

export const repoRoot = path.resolve(import.meta.dirname, '../..');
/** The program tests and benches start: VELMORA3_BIN, else the build's test host. */
export const hostBinary = () => process.env.VELMORA3_BIN ?? path.join(repoRoot, 'build/velmora3-test-host');

const READY_TIMEOUT_MS = 15_000;
const STOP_GRACE_MS = 5_000;
const STDERR_KEPT = 64 * 1024;
const REQUIRED_LABELS = ['main', 'video'];

// The host announces each window as "<label> <url>" on its own stdout line.
const WINDOW_LINE = /^(\S+) (https?:\/\/\S+)$/;

const exited = (child) => child.exitCode !== null || child.signalCode !== null;

function waitForExit(child, ms) {
  if (exited(child)) return Promise.resolve(true);
  return new Promise((resolve) => {
    const onExit = () => {
      clearTimeout(timer);
      resolve(true);
    };
    const timer = setTimeout(() => {
      child.off('exit', onExit);
      resolve(false);
    }, ms);
    child.once('exit', onExit);
  });
}

export async function startHost(options = {}) {
  const binary = options.binary ?? hostBinary();
  const home = await mkdtemp(path.join(tmpdir(), 'velmora3-e2e-'));
  const child = spawn(binary, ['--serve', '--port', '0', ...(options.args ?? [])], {
    cwd: home,
    // Each test page opens in a fresh browser context with the same printed address; a test of
    // the single-use token sets this to ''.
    env: hostEnv(home, { VELMORA3_TEST_REUSABLE_TOKENS: '1', ...options.env }),
    stdio: ['ignore', 'pipe', 'pipe'],
  });

  let stderr = '';
  child.stderr.setEncoding('utf8');
  child.stderr.on('data', (chunk) => {
    stderr = (stderr + chunk).slice(-STDERR_KEPT);
  });

  let stopping;
  const stop = () => {
    stopping ??= (async () => {
      if (!exited(child)) {
        child.kill('SIGTERM');
        if (!(await waitForExit(child, STOP_GRACE_MS))) {
          child.kill('SIGKILL');
          await waitForExit(child, STOP_GRACE_MS);
        }
      }
      await rm(home, { recursive: true, force: true });
    })();
    return stopping;
  };

  const urls = {};
  try {
    await new Promise((resolve, reject) => {
      const fail = (cause) => {
        clearTimeout(timer);
        const tail = stderr.trim();
        reject(new Error(`Starting the host failed: ${cause}${tail ? `\n--- stderr ---\n${tail}` : ''}`));
      };
      const timer = setTimeout(
        () => fail(`no address for ${REQUIRED_LABELS.filter((l) => !(l in urls)).join(' and ')} within ${READY_TIMEOUT_MS / 1000} s`),
        READY_TIMEOUT_MS,
      );
      // Keep reading to the end: a full pipe would block the host.
      createInterface({ input: child.stdout }).on('line', (line) => {
        options.onLine?.(line);
        const match = WINDOW_LINE.exec(line.trim());
        if (match === null) return;
        urls[match[1]] = match[2];
        if (REQUIRED_LABELS.every((label) => label in urls)) {
          clearTimeout(timer);
          resolve();
        }
      });
      child.once('error', (error) => fail(`${binary}: ${error.message}`));
      child.once('close', (code, signal) => fail(`${binary} exited early (${signal ?? `code ${code}`})`));
    });
  } catch (error) {
    await stop();
    throw error;
  }

  return { urls, home, process: child, stop };
}
