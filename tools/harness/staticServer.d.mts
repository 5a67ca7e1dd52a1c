import type { Server } from 'node:http';
export function insideRoot(root: string, asked: string): string | null;
export function serveStatic(
  root: string,
  options?: {
    mounts?: Record<string, string>;
    isolated?: boolean;
    headers?: Record<string, string>;
    routes?: Record<string, (req: import('node:http').IncomingMessage, res: import('node:http').ServerResponse, url: URL) => unknown>;
  },
): Promise<{ server: Server; url: string; close(): Promise<void> }>;
