// Attaching a 512 MiB video to a point: storeAttachmentFile (8 MiB slices read from the picked File
// and written through the file plug-in) against a bare bundle_copy_file of the same file by the host,
// both called from the page in one run, sides alternating. The figure is the CPU time of the host
// and every process of the browser (from /proc) over the call.
// Run: node bench/pois/attach_copy.bench.mjs   (ATTACH_RUNS=5, ATTACH_MIB=512 by default)
import { randomBytes } from 'node:crypto';
import { closeSync, mkdirSync, openSync, rmSync, writeSync } from 'node:fs';
import { join, resolve } from 'node:path';
import { alternate } from '../lib/alternate.mjs';
import { launchChromium } from '../lib/pageBench.mjs';
import { processesCpuMs } from '../lib/processCpu.mjs';
import { figureResult, report } from '../lib/report.mjs';
import { appFolders } from '../../tools/harness/environment.mjs';
import { startHost } from '../../tools/harness/host.mjs';
import { buildLibrary } from '../../tools/harness/libraryBuild.mjs';

const root = resolve(import.meta.dirname, '../..');
const RUNS = Number(process.env.ATTACH_RUNS ?? 5);
const MIB = Number(process.env.ATTACH_MIB ?? 512);
const PREFIX = '/__bench__/pois/';

const host = await startHost();
const data = appFolders(host.home).data;
const built = await buildLibrary({ entry: join(root, 'bench/pois/attachEntry.ts'), fileName: 'pois.js', base: PREFIX, worker: true });
const files = new Map([...built.files].map(([name, text]) => [`${PREFIX}${name}`, text]));
const browser = await launchChromium(['--no-first-run']);
try {
  // The source lies in the data folder, so the host's own copy command may read it as well.
  mkdirSync(data, { recursive: true });
  const source = join(data, 'bench-source.mp4');
  const out = openSync(source, 'w');
  for (let i = 0; i < MIB; i++) writeSync(out, randomBytes(1024 * 1024));
  closeSync(out);

  const page = await browser.newPage();
  const cdp = await page.context().browser().newBrowserCDPSession();
  const browserPids = async () => (await cdp.send('SystemInfo.getProcessInfo')).processInfo.map((p) => p.id);
  await page.context().route(`**${PREFIX}**`, (route) => {
    const body = files.get(new URL(route.request().url()).pathname);
    return body === undefined ? route.fulfill({ status: 404 }) : route.fulfill({ status: 200, contentType: 'text/javascript', body });
  });
  await page.goto(host.urls.main, { waitUntil: 'load' });
  await page.locator('.home-carte, .etat-vide').first().waitFor();
  await page.evaluate(`import('${PREFIX}pois.js').then((module) => { window.__pois = module; })`);
  await page.waitForFunction(() => '__pois' in window);
  const { projectId, poiId } = await page.evaluate(async () => {
    const s = window.__pois;
    const project = await s.createProject('Attach bench', '');
    const poi = await s.createPoi({ projectId: project.id, latitude: 43, longitude: 5, elevation: -40 });
    s.fileInput();
    return { projectId: project.id, poiId: poi.id };
  });
  await page.locator('#poi-fixture-files').setInputFiles(source);

  const sides = [
    {
      name: 'storeAttachmentFile',
      call: () =>
        page.evaluate(async ([p, q]) => (await window.__pois.storeAttachmentFile(p, q, window.__pois.pickedFile('video/mp4'))).projectPath, [projectId, poiId]),
    },
    {
      name: 'bundle_copy_file',
      call: () =>
        page.evaluate(async (to) => {
          await window.__VELMORA_IPC__.invoke('bundle_copy_file', { from: to.from, to: to.to });
          return to.rel;
        }, { from: source, to: join(data, 'bench-copy.mp4'), rel: 'bench-copy.mp4' }),
    },
  ];
  const samples = await alternate(sides, RUNS, async (side) => {
    const pids = [host.process.pid, ...(await browserPids())];
    const before = processesCpuMs(pids);
    const written = await side.call();
    const ms = processesCpuMs(pids) - before;
    rmSync(join(data, written), { force: true });
    return ms;
  });
  report([
    figureResult({ bench: 'pois/attach_copy', figure: `attach ${MIB} MiB, host + browser CPU`, unit: 'ms', baseline: 'bundle_copy_file', samples }),
  ]);
} finally {
  await browser.close();
  await host.stop();
}
