import { appendFileSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { NodeDatabase } from './nodeDatabase';

// What project data uses of the page's bridge (Database, fs, path),
// played in Node on a temporary folder: the database file lives in it and every
// base directory maps to a sub-folder. A test file mocks the bridge with
// `bridgeOnNode()` and inspects `nodeHost` to see what reached the "host".

interface State {
  root: string;
  databases: NodeDatabase[];
  loads: number;
  failNextLoad: string | null;
}

// On the global object: a test that resets its modules still meets the same host.
const slot = globalThis as { __velmoraNodeHost?: State | null };

function current(): State {
  slot.__velmoraNodeHost ??= { root: mkdtempSync(path.join(tmpdir(), 'velmora-data-')), databases: [], loads: 0, failNextLoad: null };
  return slot.__velmoraNodeHost;
}

function baseFolder(baseDir: string | undefined): string {
  return path.join(current().root, baseDir ?? 'Absolute');
}

function onDisk(relative: string, options?: { baseDir?: string }): string {
  return path.join(baseFolder(options?.baseDir), relative);
}

// The host's wording for a missing file.
function systemText(error: unknown): string {
  const code = (error as NodeJS.ErrnoException).code;
  if (code === 'ENOENT') return 'No such file or directory (os error 2)';
  if (code === 'EISDIR') return 'Is a directory (os error 21)';
  return error instanceof Error ? error.message : String(error);
}

async function hostCall<T>(work: () => T): Promise<T> {
  try {
    return work();
  } catch (error) {
    throw systemText(error);
  }
}

export const nodeHost = {
  root: () => current().root,
  appDataPath: (relative: string) => onDisk(relative, { baseDir: 'AppData' }),
  database: (): NodeDatabase => {
    const open = current().databases;
    if (open.length === 0) throw new Error('No database was loaded');
    return open[open.length - 1];
  },
  loads: () => current().loads,
  failNextLoad: (text: string) => {
    current().failNextLoad = text;
  },
  reset(): void {
    const state = slot.__velmoraNodeHost;
    if (state) {
      for (const db of state.databases) void db.close().catch(() => undefined);
      rmSync(state.root, { recursive: true, force: true });
    }
    slot.__velmoraNodeHost = null;
  },
};

export function bridgeOnNode() {
  class Database {
    static async load(name: string): Promise<NodeDatabase> {
      const s = current();
      s.loads += 1;
      await new Promise((resolve) => setTimeout(resolve, 1));
      if (s.failNextLoad !== null) {
        const text = s.failNextLoad;
        s.failNextLoad = null;
        throw text;
      }
      mkdirSync(baseFolder('AppConfig'), { recursive: true });
      const db = new NodeDatabase(path.join(baseFolder('AppConfig'), name.replace(/^sqlite:/, '')), name);
      s.databases.push(db);
      return db;
    }
  }

  type Options = { baseDir?: string; recursive?: boolean; append?: boolean };
  const fs = {
    readFile: (p: string, o?: Options) => hostCall(() => new Uint8Array(readFileSync(onDisk(p, o)))),
    readTextFile: (p: string, o?: Options) => hostCall(() => readFileSync(onDisk(p, o), 'utf8')),
    writeFile: (p: string, data: Uint8Array, o?: Options) =>
      hostCall(() => (o?.append ? appendFileSync(onDisk(p, o), data) : writeFileSync(onDisk(p, o), data))),
    writeTextFile: (p: string, data: string, o?: Options) => hostCall(() => writeFileSync(onDisk(p, o), data)),
    exists: (p: string, o?: Options) => hostCall(() => existsSync(onDisk(p, o))),
    mkdir: (p: string, o?: Options) => hostCall(() => void mkdirSync(onDisk(p, o), { recursive: o?.recursive ?? false })),
    remove: (p: string, o?: Options) => hostCall(() => rmSync(onDisk(p, o), { recursive: o?.recursive ?? false })),
    stat: (p: string, o?: Options) =>
      hostCall(() => {
        const info = statSync(onDisk(p, o));
        return { isFile: info.isFile(), isDirectory: info.isDirectory(), isSymlink: false, size: info.size };
      }),
  };

  const pathApi = {
    appDataDir: async () => baseFolder('AppData'),
    join: async (...pieces: string[]) => path.join(...pieces),
  };

  return { Database, fs, path: pathApi, BaseDirectory: { AppData: 'AppData', AppConfig: 'AppConfig' } };
}
