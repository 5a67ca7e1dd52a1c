// The screen of display.sh for a bench or test in Node: `display` is its DISPLAY, `stop` ends it.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

export async function startDisplay() {
  const work = mkdtempSync(path.join(tmpdir(), 'velmora3-display-'));
  const child = spawn(path.join(import.meta.dirname, 'display.sh'), ['serve', work], { stdio: ['pipe', 'pipe', 'inherit'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    child.stdout.on('data', (chunk) => {
      text += chunk;
      const line = text.split('\n').find((l) => l.startsWith('display '));
      if (line) resolve(line.slice(8).trim());
    });
    child.once('exit', (code) => reject(new Error(`Starting the display failed: display.sh ended with ${code}`)));
  });
  const stop = () =>
    new Promise((resolve) => {
      child.once('exit', () => {
        rmSync(work, { recursive: true, force: true });
        resolve();
      });
      child.stdin.end();
    });
  // A caller that keeps the screen to its end lets it go with the process: closing standard
  // input on exit ends display.sh, whose trap stops the server.
  const unref = () => {
    child.unref();
    child.stdout.unref?.();
    child.stdin.unref?.();
  };
  return { display, stop, unref };
}
