// Debian's Chromium, found one way and started with one set of flags; tests and benches never
// download a browser of their own.
import { accessSync, constants, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { chromium } from 'playwright-core';
import { homeLayout } from './environment.mjs';

export function findChromium(env = process.env) {
  if (env.CHROMIUM_PATH) return env.CHROMIUM_PATH;
  for (const dir of (env.PATH ?? '').split(path.delimiter)) {
    const candidate = path.join(dir || '.', 'chromium');
    try {
      accessSync(candidate, constants.X_OK);
      return candidate;
    } catch {
      // not in this folder
    }
  }
  throw new Error('Finding Chromium failed: no chromium on PATH and CHROMIUM_PATH is not set');
}

// WebGL drawn by SwiftShader (this machine has no GPU) and nothing that reaches the network.
export const CHROMIUM_FLAGS = Object.freeze([
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
  '--use-angle=swiftshader',
  '--enable-unsafe-swiftshader',
]);

/** Frames as fast as they can be drawn, not at the display's rate (for frame benches). */
export const UNTHROTTLED = Object.freeze(['--disable-frame-rate-limit', '--disable-gpu-vsync']);

// The one set of launch options: the flags, the found program, a home of its own.
function launchOptions({ args = [], headless = true, env = {}, ...options }) {
  const home = mkdtempSync(path.join(tmpdir(), 'velmora3-browser-'));
  return {
    home,
    remove: () => rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 200 }),
    options: {
      ...options,
      executablePath: findChromium(),
      headless,
      env: { ...process.env, ...env, ...homeLayout(home) },
      args: [...CHROMIUM_FLAGS, ...args.filter((a) => !CHROMIUM_FLAGS.includes(a))],
    },
  };
}

/**
 * Chromium headless with CHROMIUM_FLAGS and `args` after them, in a home of its own (crash reports,
 * caches) removed when it closes; other options go to Playwright's launch.
 */
export async function launchChromium(settings = {}) {
  const { options, remove } = launchOptions(settings);
  const browser = await chromium.launch(options).catch((error) => {
    remove();
    throw error;
  });
  browser.on('disconnected', remove);
  return browser;
}

/**
 * The same Chromium as a server, for a bench that reads its processes: answers the connected
 * browser, the browser process's pid and close().
 */
export async function launchChromiumServer(settings = {}) {
  const { options, remove } = launchOptions(settings);
  const server = await chromium.launchServer(options).catch((error) => {
    remove();
    throw error;
  });
  const browser = await chromium.connect(server.wsEndpoint());
  const close = async () => {
    await browser.close().catch(() => {});
    await server.close();
    remove();
  };
  return { browser, pid: server.process().pid, wsEndpoint: server.wsEndpoint(), close };
}
