// The page's bridge with its file calls played on a local folder, so the cache
// figures read and write real files in Node.
import { existsSync, mkdirSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import nodePath from 'node:path';

export const BaseDirectory = { AppData: 'AppData', AppConfig: 'AppConfig' } as const;
// The figures never open the project database.
export class Database {
  static async load(): Promise<never> {
    throw new Error('no database in the figures');
  }
}
export const path = { join: async (...parts: string[]) => parts.join('/') };

const root = process.env.VELMORA_BENCH_DATA ?? '/tmp/velmora-context-bench';
const onDisk = (p: string) => nodePath.join(root, p);

export const fs = {
  readFile: async (p: string) => new Uint8Array(readFileSync(onDisk(p))),
  readTextFile: async (p: string) => readFileSync(onDisk(p), 'utf8'),
  writeFile: async (p: string, data: Uint8Array) => writeFileSync(onDisk(p), data),
  writeTextFile: async (p: string, data: string) => writeFileSync(onDisk(p), data),
  exists: async (p: string) => existsSync(onDisk(p)),
  mkdir: async (p: string, o?: { recursive?: boolean }) => void mkdirSync(onDisk(p), { recursive: o?.recursive ?? false }),
  remove: async (p: string, o?: { recursive?: boolean }) => rmSync(onDisk(p), { recursive: o?.recursive ?? false }),
  stat: async (p: string) => ({ size: statSync(onDisk(p)).size }),
};
