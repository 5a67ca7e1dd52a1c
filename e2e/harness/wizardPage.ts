import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Browser, Page, Route } from 'playwright-core';
import { launchBrowser } from './browser';
import { buildFixturePage, removeFixturePage, type FixturePage } from './fixturePages';
import { startHost, type RunningHost } from './host';

/** The import wizard's fixture page, a real host and a browser, with what serving the page in the host's origin needs. */
export interface WizardRig {
  fixture: FixturePage;
  host: RunningHost;
  browser: Browser;
  /** The host's bridge element, put into the fixture's head. */
  bridgeElement: string;
  /** Prepended to each import worker: its tile workers start from blobs of their script. */
  tileWorkerShim: string;
}

export async function startWizardRig(): Promise<WizardRig> {
  const [fixture, host, browser] = await Promise.all([buildFixturePage('/__wizard/', 'terrain/fixture/wizardFixture.html'), startHost(), launchBrowser()]);
  const tileWorker = readdirSync(path.join(fixture.dir, 'assets')).find((f) => f.startsWith('tileBand.worker-'))!;
  const tileWorkerShim = `{const source=${JSON.stringify(readFileSync(path.join(fixture.dir, 'assets', tileWorker), 'utf8'))};const Base=self.Worker;self.Worker=class extends Base{constructor(url,options){super(String(url).includes('tileBand.worker')?URL.createObjectURL(new Blob([source],{type:'text/javascript'})):url,options);}};}\n`;
  const main = await (await fetch(host.urls.main)).text();
  const bridgeElement = /<script>window\.__VELMORA_TRANSPORT__[\s\S]*?<\/script>/.exec(main)?.[0] ?? '';
  if (!bridgeElement) throw new Error('the host served no bridge element');
  return { fixture, host, browser, bridgeElement, tileWorkerShim };
}

export async function stopWizardRig(rig: WizardRig | undefined): Promise<void> {
  await rig?.browser.close();
  await rig?.host.stop();
  if (rig) await removeFixturePage(rig.fixture);
}

/**
 * Serves the fixture in the host's origin and opens it. A routed page counts as coming from outside
 * the machine, so the bridge's loopback socket needs leave; routing never sees the tile workers an
 * import worker starts, so each import worker gets their script at hand (after `workerPrefix`).
 * Page and context both route, as a worker's request may come through either.
 */
export async function openWizardFixture(page: Page, rig: WizardRig, workerPrefix = ''): Promise<void> {
  const { fixture, host, bridgeElement, tileWorkerShim } = rig;
  await page.context().grantPermissions(['local-network-access']);
  const origin = new URL(host.urls.main).origin;
  const serve = (route: Route) => {
    const name = new URL(route.request().url()).pathname.slice(fixture.base.length);
    const body = readFileSync(path.join(fixture.dir, name));
    if (name.endsWith('.html')) return route.fulfill({ status: 200, contentType: 'text/html', body: body.toString('utf8').replace(/<head>/i, `<head>${bridgeElement}`) });
    const type = name.endsWith('.css') ? 'text/css' : name.endsWith('.woff2') ? 'font/woff2' : 'text/javascript';
    return route.fulfill({ status: 200, contentType: type, body: /Import\.worker-[\w-]+\.js$/.test(name) ? workerPrefix + tileWorkerShim + body.toString('utf8') : body });
  };
  await page.context().route(`${origin}${fixture.base}**`, serve);
  await page.route(`${origin}${fixture.base}**`, serve);
  await page.goto(`${origin}${fixture.base}${fixture.page}`, { waitUntil: 'load' });
}
