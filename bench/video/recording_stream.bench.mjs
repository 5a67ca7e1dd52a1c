// A 2 GB dive video played in Chromium: its load to the first frame, then a seek to 90 % and
// that frame. The host in serve mode answers the video window's range requests from the file;
// the baseline is a bare loopback range server (Node's createReadStream with start and end, in a
// process of its own) serving the same file to the same browser for the same sequence. Measured:
// each server's whole-process CPU time over the sequence, the bytes it read (rchar of /proc/io),
// and the host's resident memory during the sequence against its idle size.
// Run: node bench/video/recording_stream.bench.mjs   (--runs N; the file is made once, ~2 GB in /tmp)
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, linkSync, mkdirSync, readFileSync, renameSync, statSync } from 'node:fs';
import path from 'node:path';
import { hostEnv } from '../../tools/harness/environment.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { runBench } from '../lib/bench.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';

const CACHE = '/tmp/velmora-bench-video';
const FILE = path.join(CACHE, 'dive-2g.mp4');
const VIDEO = 'projects/p1/traces/t1/video.mp4';
const REPEATS = 20;

// 170 s of the test pattern at a constant 100 Mbit/s: about 2 GB, made once and kept.
if (!existsSync(FILE)) {
  mkdirSync(CACHE, { recursive: true });
  const partial = `${FILE}.partial.mp4`;
  execFileSync('ffmpeg', ['-v', 'error', '-y', '-f', 'lavfi', '-i', 'testsrc2=size=1280x720:rate=30', '-t', '170', '-c:v', 'libx264',
    '-preset', 'ultrafast', '-threads', '3', '-x264-params', 'nal-hrd=cbr', '-b:v', '100M', '-minrate', '100M', '-maxrate', '100M',
    '-bufsize', '4M', '-pix_fmt', 'yuv420p', '-movflags', '+faststart', partial], { stdio: 'inherit' });
  renameSync(partial, FILE);
}
const SIZE = statSync(FILE).size;

// The bare server: a few lines of Node, one range a request, nothing else.
const BARE = `
const http = require('node:http'); const fs = require('node:fs');
const file = process.argv[1]; const size = fs.statSync(file).size;
http.createServer((req, res) => {
  if (!req.url.startsWith('/video.mp4')) { res.writeHead(200, { 'Content-Type': 'text/html' }); return res.end('<!doctype html><body style="margin:0;background:#000"></body>'); }
  const m = /^bytes=(\\d*)-(\\d*)$/.exec(req.headers.range || '');
  let start = 0, end = size - 1, status = 200;
  if (m) { status = 206; if (m[1] === '') { start = size - Number(m[2]); } else { start = Number(m[1]); if (m[2] !== '') end = Math.min(Number(m[2]), size - 1); } }
  const headers = { 'Content-Type': 'video/mp4', 'Accept-Ranges': 'bytes', 'Content-Length': end - start + 1, 'Cache-Control': 'no-store' };
  if (status === 206) headers['Content-Range'] = 'bytes ' + start + '-' + end + '/' + size;
  res.writeHead(status, headers);
  fs.createReadStream(file, { start, end }).pipe(res);
}).listen(0, '127.0.0.1', function () { console.log('port ' + this.address().port); });`;

const rchar = (pid) => Number(/rchar: (\d+)/.exec(readFileSync(`/proc/${pid}/io`, 'utf8'))[1]);
const rssKb = (pid) => Number(/VmRSS:\s+(\d+)/.exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0);

const host = await startHost();
const data = path.join(hostEnv(host.home).XDG_DATA_HOME, 'com.velmora3.app');
mkdirSync(path.join(data, 'projects/p1/traces/t1'), { recursive: true });
linkSync(FILE, path.join(data, VIDEO));
const bare = spawn(process.execPath, ['-e', BARE, FILE], { stdio: ['ignore', 'pipe', 'inherit'] });
const barePort = await new Promise((resolve) => bare.stdout.on('data', (d) => /port (\d+)/.test(d) && resolve(Number(/port (\d+)/.exec(d)[1]))));
const browser = await launchChromium();

// One page per side, kept for the whole bench; each run makes a new element.
const context = await browser.newContext();
// The main page first, as the program opens it; the video page is the one that plays.
const mainPage = await context.newPage();
await mainPage.goto(host.urls.main, { waitUntil: 'load' });
const hostPage = await context.newPage();
await hostPage.goto(host.urls.video, { waitUntil: 'load' });
await hostPage.getByText('No video source connected.').waitFor();
const barePage = await context.newPage();
await barePage.goto(`http://127.0.0.1:${barePort}/`, { waitUntil: 'load' });

// Load to the first frame (loadeddata), then seek to 90 % and wait for that frame (seeked).
// The page in front: a tab behind another draws no frames.
const sequence = async (page, src) => {
  await page.bringToFront();
  return page.evaluate(async (src) => {
    document.querySelectorAll('video').forEach((v) => { v.removeAttribute('src'); v.load(); v.remove(); });
    const v = document.createElement('video');
    v.muted = true;
    v.style.cssText = 'position:fixed;inset:0;width:100%;height:100%';
    document.body.appendChild(v);
    const loaded = new Promise((resolve, reject) => { v.onloadeddata = resolve; v.onerror = () => reject(new Error(v.error?.message)); });
    v.src = src;
    await loaded;
    const seeked = new Promise((resolve) => v.addEventListener('seeked', resolve, { once: true }));
    v.currentTime = v.duration * 0.9;
    await seeked;
    return v.currentTime;
  }, src);
};

const bytes = { host: [], bare: [] };
let asked = 0;
const memory = [];
const side = (name, page, pid, src) => ({
  name,
  run: async () => {
    const [cpu0, read0, idle] = [processesCpuMs([pid]), rchar(pid), rssKb(pid)];
    let peak = idle;
    const sampler = setInterval(() => (peak = Math.max(peak, rssKb(pid))), 20);
    try {
      // One sequence costs the servers a few ms, under /proc's 10 ms tick: each sample is several.
      // A new address each time: the browser's media cache would answer a repeated one itself.
      for (let i = 0; i < REPEATS; i++) await sequence(page, `${src}${src.includes('?') ? '&' : '?'}n=${++asked}`);
    } finally {
      clearInterval(sampler);
    }
    const cpu = processesCpuMs([pid]) - cpu0;
    bytes[name === 'host' ? 'host' : 'bare'].push(rchar(pid) - read0);
    if (name === 'host') memory.push((peak - idle) / 1024);
    return cpu;
  },
});

try {
  await runBench({
    bench: 'recording stream',
    runs: 7,
    figures: [
      {
        figure: `2 GB dive video: ${REPEATS}× load, seek to 90 % (server CPU)`,
        baseline: 'bare Node range server',
        warmup: 1,
        sides: [
          side('host', hostPage, host.process.pid, `/__velmora/recording?path=${encodeURIComponent(VIDEO)}`),
          side('bare Node range server', barePage, bare.pid, `/video.mp4`),
        ],
      },
    ],
  });
  const mb = (list) => list.map((b) => (b / 1e6).toFixed(1)).join(', ');
  console.log(`file ${(SIZE / 1e9).toFixed(2)} GB; bytes read per sample of ${REPEATS} sequences (MB): host ${mb(bytes.host)}; bare ${mb(bytes.bare)}`);
  const sorted = [...memory].sort((a, b) => a - b);
  console.log(`host resident memory above idle during a sample (MB): min ${sorted[0].toFixed(1)} median ${sorted[Math.floor(sorted.length / 2)].toFixed(1)} max ${sorted.at(-1).toFixed(1)}`);
} finally {
  await browser.close();
  bare.kill();
  await host.stop();
}
