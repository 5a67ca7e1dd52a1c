import { spawn, type ChildProcess } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';

const here = path.dirname(fileURLToPath(import.meta.url));
const defaultBinary = path.resolve(here, '../../build/velmora3');

const READY_TIMEOUT_MS = 15_000;
const STOP_GRACE_MS = 5_000;
const STDERR_KEPT = 64 * 1024;
const REQUIRED_LABELS = ['main', 'video'];

export interface HostOptions {
  args?: string[];
  env?: Record<string, string>;
  /** The program to start; VELMORA3_BIN (or the build's test host) otherwise. */
  binary?: string;
  /** Every line the host prints on standard output. */
  onLine?: (line: string) => void;
}

export interface RunningHost {
  /** Page address per window label, token included. */
  urls: Record<string, string>;
  /** The temporary home the XDG folders live in; removed by stop(). */
  home: string;
  process: ChildProcess;
  stop(): Promise<void>;
}

// The host announces each window as "<label> <url>" on its own stdout line.
const WINDOW_LINE = /^(\S+) (https?:\/\/\S+)$/;

function exited(child: ChildProcess): boolean {
  return child.exitCode !== null || child.signalCode !== null;
}

function waitForExit(child: ChildProcess, ms: number): Promise<boolean> {
  if (exited(child)) {
    return Promise.resolve(true);
  }
  return new Promise((resolve) => {
    const timer = setTimeout(() => {
      child.off('exit', onExit);
      resolve(false);
    }, ms);
    const onExit = () => {
      clearTimeout(timer);
      resolve(true);
    };
    child.once('exit', onExit);
  });
}

// The outside services a page reaches through the host point at a closed loopback port unless a
// test hands its own stand-in: no test may reach past this machine.
const OFFLINE_SERVICES = {
  VELMORA3_GEBCO_DATASET_URL: process.env.VELMORA3_GEBCO_DATASET_URL ?? 'https://127.0.0.1:9/gebco',
  VELMORA3_GEBCO_WMS_URL: process.env.VELMORA3_GEBCO_WMS_URL ?? 'https://127.0.0.1:9/mapserv',
  VELMORA3_GEOLOCATION_URL: process.env.VELMORA3_GEOLOCATION_URL ?? 'https://127.0.0.1:9/',
};

export async function startHost(options: HostOptions = {}): Promise<RunningHost> {
  const binary = options.binary ?? process.env.VELMORA3_BIN ?? defaultBinary;
  const home = await mkdtemp(path.join(tmpdir(), 'velmora3-e2e-'));
  const env: Record<string, string | undefined> = {
    ...process.env,
    HOME: home,
    XDG_DATA_HOME: path.join(home, '.local/share'),
    XDG_CONFIG_HOME: path.join(home, '.config'),
    XDG_CACHE_HOME: path.join(home, '.cache'),
    ...OFFLINE_SERVICES,
    // Each test page opens in a fresh browser context with the same printed address; a test of
    // the single-use token sets this to ''.
    VELMORA3_TEST_REUSABLE_TOKENS: '1',
    ...options.env,
  };

  const child = spawn(binary, ['--serve', '--port', '0', ...(options.args ?? [])], {
    cwd: home,
    env,
    stdio: ['ignore', 'pipe', 'pipe'],
  });

  let stderr = '';
  child.stderr!.setEncoding('utf8');
  child.stderr!.on('data', (chunk: string) => {
    stderr = (stderr + chunk).slice(-STDERR_KEPT);
  });

  let stopping: Promise<void> | undefined;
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

  const urls: Record<string, string> = {};
  try {
    await new Promise<void>((resolve, reject) => {
      const fail = (cause: string) => {
        clearTimeout(timer);
        const tail = stderr.trim();
        reject(new Error(`Starting the host failed: ${cause}${tail ? `\n--- stderr ---\n${tail}` : ''}`));
      };
      const timer = setTimeout(
        () => fail(`no address for ${REQUIRED_LABELS.filter((l) => !(l in urls)).join(' and ')} within ${READY_TIMEOUT_MS / 1000} s`),
        READY_TIMEOUT_MS,
      );
      // Keep reading to the end: a full pipe would block the host.
      createInterface({ input: child.stdout! }).on('line', (line) => {
        options.onLine?.(line);
        const match = WINDOW_LINE.exec(line.trim());
        if (match === null) {
          return;
        }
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
