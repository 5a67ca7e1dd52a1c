import { spawn, type ChildProcess } from 'node:child_process';
import { readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';

export interface StandIn {
  port: number;
  caBundle: string;
  /** The rest of the stand-in's ready line. */
  ready: Record<string, unknown>;
  url(pathname: string): string;
  stop(): void;
}

/** Starts one of the HTTPS stand-ins of tests/peers; it prints a JSON line once it listens. */
export function startStandIn(script: string, certDir: string, args: readonly string[] = []): Promise<StandIn> {
  const child: ChildProcess = spawn('/usr/bin/python3', [path.resolve('tests/peers', script), '--cert-dir', certDir, ...args], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  return new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`the stand-in ${script} did not start`)), 30_000);
    child.stdout!.on('data', (chunk: Buffer) => {
      text += chunk.toString();
      const line = text.split('\n')[0];
      if (!text.includes('\n')) return;
      clearTimeout(timer);
      const ready = JSON.parse(line) as Record<string, unknown>;
      const port = ready.port as number;
      resolve({
        port,
        caBundle: ready.caBundle as string,
        ready,
        url: (pathname) => `https://127.0.0.1:${port}${pathname}`,
        stop: () => child.kill('SIGTERM'),
      });
    });
    child.on('exit', (code) => reject(new Error(`the stand-in ${script} ended with ${code}`)));
  });
}

/** One file of every stand-in's CA, for VELMORA3_EXTRA_CA_BUNDLE. */
export function joinCaBundles(file: string, standIns: readonly StandIn[]): string {
  writeFileSync(file, standIns.map((s) => readFileSync(s.caBundle, 'utf8')).join('\n'));
  return file;
}

/** A GET of a stand-in's control address, trusting its CA (Node does not know it). */
export async function standInGet(standIn: StandIn, pathname: string): Promise<string> {
  const https = await import('node:https');
  return new Promise((resolve, reject) => {
    https
      .get(standIn.url(pathname), { ca: readFileSync(standIn.caBundle) }, (res) => {
        let body = '';
        res.on('data', (c: Buffer) => (body += c.toString()));
        res.on('end', () => resolve(body));
      })
      .on('error', reject);
  });
}
