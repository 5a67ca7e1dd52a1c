import { spawn, type ChildProcess } from 'node:child_process';
import { afterAll, beforeAll } from 'vitest';

/**
 * The RTSP test peer (FFmpeg's test pattern on loopback) for a test file: started before its
 * tests, stopped after them. The answer gives the stream's address once started.
 */
export function withRtspPeer(): () => string {
  let peer: ChildProcess | undefined;
  let url = '';
  beforeAll(async () => {
    const started = spawn('/usr/bin/python3', ['tests/peers/rtsp/rtsp_server.py', '/usr/bin/ffmpeg'], { stdio: ['pipe', 'pipe', 'inherit'] });
    peer = started;
    const port = await new Promise<number>((resolve, reject) => {
      const timer = setTimeout(() => reject(new Error('the RTSP peer did not start')), 15_000);
      started.stdout!.on('data', (chunk: Buffer) => {
        const match = /port (\d+)/.exec(chunk.toString());
        if (match) {
          clearTimeout(timer);
          resolve(Number(match[1]));
        }
      });
    });
    url = `rtsp://127.0.0.1:${port}/stream`;
  });
  afterAll(async () => {
    const running = peer;
    if (!running || running.exitCode !== null || running.signalCode !== null) return;
    const exited = new Promise<void>((resolve) => running.once('exit', () => resolve()));
    running.stdin!.end();
    const timer = setTimeout(() => running.kill('SIGTERM'), 5_000);
    await exited;
    clearTimeout(timer);
  });
  return () => {
    if (!url) throw new Error('Using the RTSP peer failed: it starts in beforeAll, so use it inside a hook or a test');
    return url;
  };
}
