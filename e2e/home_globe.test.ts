import BetterSqlite3 from 'better-sqlite3';
import { existsSync, mkdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import type { Page } from 'playwright-core';
import { afterAll, describe, expect, it } from 'vitest';
import { startGlobeWorld, type GlobeWorld } from './fixtures/globeStandIns';
import { artifactsDir } from './harness/browser';
import { standInGet } from './harness/standins';
import { withHost } from './harness/withHost';

// The home globe in Chromium through the real host, every outside service a local stand-in.

let world: GlobeWorld;
const { host, openPage } = withHost(async () => {
  world = await startGlobeWorld('normal');
  return { env: world.env };
});
afterAll(() => world?.stop());

const origin = () => new URL(host.urls.main).origin;
const outsideRequests: string[] = [];

async function openHome(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  page.on('request', (request) => {
    const url = request.url();
    if (!url.startsWith(origin()) && !url.startsWith('blob:') && !url.startsWith('data:')) outsideRequests.push(url);
  });
  await page.setViewportSize({ width: 1280, height: 800 });
  await page.locator('.home-carte').first().waitFor();
  await page.locator('.home-globe canvas').waitFor();
  await expect.poll(() => page.locator('button', { hasText: 'Draw an area' }).isEnabled()).toBe(true);
  return page;
}

/** The centre of the part of the globe the panels leave free, where the home view looks. */
async function freeCentre(page: Page) {
  return page.locator('.home').evaluate((el) => {
    const style = getComputedStyle(el);
    const px = (name: string) => parseFloat(style.getPropertyValue(name)) || 0;
    const box = el.getBoundingClientRect();
    const left = px('--occ-gauche');
    const top = px('--occ-haut');
    return {
      x: box.left + left + (box.width - left - px('--occ-droite')) / 2,
      y: box.top + top + (box.height - top - px('--occ-bas')) / 2,
    };
  });
}

interface Flight {
  n: number;
  kind: string;
  duration: number;
  from: { lon: number; lat: number; height: number };
  to: { lon: number; lat: number; height: number; lonMin: number; latMin: number; lonMax: number; latMax: number };
}

/** The globe's last camera flights, as it notes them on its frame, oldest first. */
const flights = (page: Page) =>
  page.locator('.home-globe').evaluate((el) => JSON.parse((el as HTMLElement).dataset.vols ?? '[]') as Flight[]);

async function settled(page: Page) {
  // Two animation frames: hover and framing run once per frame.
  await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))));
}

async function shot(page: Page, name: string) {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
}

const wmsLog = () =>
  existsSync(world.wmsLog)
    ? readFileSync(world.wmsLog, 'utf8')
        .split('\n')
        .filter(Boolean)
        .map((line) => JSON.parse(line) as { params: Record<string, string> })
    : [];

const rows = <T>(sql: string, ...values: unknown[]): T[] => {
  const db = new BetterSqlite3(world.home.databaseFile, { readonly: true });
  try {
    return db.prepare(sql).all(...values) as T[];
  } finally {
    db.close();
  }
};

describe('home globe', () => {
  it("answers every request of the globe's engine with an embedded file of its own type", async () => {
    // Listening before the page loads, on the context, so the workers' requests count too.
    const page = await openPage('main', 'about:blank');
    const engine: { path: string; status: number; type: string }[] = [];
    page.context().on('response', (response) => {
      const url = new URL(response.url());
      if (url.origin === origin() && url.pathname.startsWith('/cesium/'))
        engine.push({ path: url.pathname, status: response.status(), type: response.headers()['content-type'] ?? '' });
    });
    await page.setViewportSize({ width: 1280, height: 800 });
    await page.goto(host.urls.main, { waitUntil: 'load' });
    await expect.poll(() => page.locator('button', { hasText: 'Draw an area' }).isEnabled()).toBe(true);
    await page.waitForLoadState('networkidle');
    await settled(page);

    const TYPES: Record<string, string> = {
      js: 'text/javascript',
      json: 'application/json',
      png: 'image/png',
      jpg: 'image/jpeg',
      xml: 'application/xml',
      wasm: 'application/wasm',
      css: 'text/css',
    };
    expect(engine.length).toBeGreaterThan(0);
    // An unknown path is answered with the main page's HTML: a file of its own type means it was found.
    const wrong = engine.filter(({ path, status, type }) => status !== 200 || !type.startsWith(TYPES[path.split('.').pop()!] ?? '?'));
    expect(wrong).toEqual([]);
  });

  it('picks the pin in view, not the one behind the globe, and opens it on a double click', async () => {
    const page = await openHome();
    const centre = await freeCentre(page);
    await page.mouse.move(centre.x, centre.y);
    await expect.poll(() => page.locator('.home-survol').textContent()).toMatch(/35\.0\d*°\s*N.*82\.[45]\d*°\s*W|N.*W/);
    await page.mouse.click(centre.x, centre.y);
    await expect.poll(() => page.locator('.home-carte[data-choisi="oui"] .home-carte-nom').textContent()).toBe('Centre reef');
    for (const theme of ['light', 'gris', 'dark']) {
      for (let i = 0; i < 3 && (await page.getAttribute('html', 'data-theme')) !== theme; i += 1) await page.locator('.titlebar-theme').click();
      expect(await page.getAttribute('html', 'data-theme')).toBe(theme);
      await settled(page);
      await shot(page, `home-globe-${theme}`);
    }
    await page.mouse.dblclick(centre.x, centre.y);
    await expect.poll(() => page.locator('.titlebar-doc').textContent()).toBe('Centre reef');
  });

  it('asks the map service only through the host, with exactly the GetMap parameters', async () => {
    const page = await openHome();
    await expect.poll(() => wmsLog().length, { timeout: 20_000 }).toBeGreaterThan(0);
    await page.locator('button', { hasText: 'Measured areas' }).click();
    await expect.poll(() => wmsLog().some((e) => e.params.LAYERS === 'GEBCO_LATEST_TID'), { timeout: 20_000 }).toBe(true);
    for (const { params } of wmsLog()) {
      expect(Object.keys(params).sort()).toEqual(
        ['BBOX', 'FORMAT', 'HEIGHT', 'LAYERS', 'REQUEST', 'SERVICE', 'SRS', 'STYLES', 'TRANSPARENT', 'VERSION', 'WIDTH'],
      );
      expect(params).toMatchObject({ SERVICE: 'WMS', VERSION: '1.1.1', REQUEST: 'GetMap', SRS: 'EPSG:4326', FORMAT: 'image/png', TRANSPARENT: 'TRUE', WIDTH: '256', HEIGHT: '256' });
      expect(['GEBCO_LATEST_2', 'GEBCO_LATEST_TID']).toContain(params.LAYERS);
      expect(params.BBOX.split(',').map(Number).every(Number.isFinite)).toBe(true);
    }
    expect(outsideRequests).toEqual([]);
  });

  it('draws nothing for a 3 px drag and starts a rectangle at 4 px', async () => {
    const page = await openHome();
    await page.emulateMedia({ reducedMotion: 'reduce' });
    await page.locator('button', { hasText: 'Draw an area' }).click();
    await expect.poll(() => page.locator('.home-dock-ligne').textContent()).toBe('Drag on the globe to draw an area, or enter coordinates. Esc cancels.');
    const { x, y } = await freeCentre(page);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 3, y);
    await page.mouse.up();
    await settled(page);
    expect(await page.locator('[role="dialog"]', { hasText: 'New project from GEBCO' }).count()).toBe(0);
    await page.mouse.move(x, y);
    await page.mouse.down();
    await page.mouse.move(x + 4, y, { steps: 1 });
    await page.mouse.move(x + 60, y + 50, { steps: 4 });
    await expect.poll(() => page.locator('.home-dock-ligne').textContent()).toMatch(/km²/);
    await page.mouse.up();
    const panel = page.locator('[role="dialog"]', { hasText: 'New project from GEBCO' });
    await panel.waitFor();
    expect(await panel.textContent()).toMatch(/° N – .*° N/);
    await shot(page, 'home-globe-area');
    await page.keyboard.press('Escape');
    await expect.poll(() => panel.count()).toBe(0);
    expect(await page.locator('button', { hasText: 'Draw an area' }).count()).toBe(1);
  });

  it('follows a drawn area and flies back when it closes, with 0 s flights under reduced motion', async () => {
    const page = await openHome();
    const panel = page.locator('[role="dialog"]', { hasText: 'New project from GEBCO' });
    const { x, y } = await freeCentre(page);
    // One page for both: in full motion from the held home view, then reduced after a zoom.
    const rounds = [
      { motion: 'no-preference', zoomFirst: false, returnKind: 'home', seconds: 1.1 },
      { motion: 'reduce', zoomFirst: true, returnKind: 'back', seconds: 0 },
    ] as const;
    for (const { motion, zoomFirst, returnKind, seconds } of rounds) {
      await page.emulateMedia({ reducedMotion: motion });
      if (zoomFirst) {
        // A zoom leaves the home view, and unlike a flicked drag leaves nothing spinning.
        await page.mouse.move(x, y);
        await page.mouse.wheel(0, -400);
        await settled(page);
      }
      const before = (await flights(page)).at(-1)?.n ?? 0;
      const since = async () => (await flights(page)).filter((f) => f.n > before);
      await page.locator('button', { hasText: 'Draw an area' }).click();
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.move(x + 4, y, { steps: 1 });
      await page.mouse.move(x + 60, y + 50, { steps: 4 });
      await page.mouse.up();
      await panel.waitFor();
      await expect.poll(async () => (await since()).some((f) => f.kind === 'bounds'), { message: motion }).toBe(true);
      // Framed again as the panel takes its room; each flight keeps the same length.
      await settled(page);
      const framings = (await since()).filter((f) => f.kind === 'bounds');
      expect(framings.map((f) => f.duration), motion).toEqual(framings.map(() => seconds));
      const framing = framings.at(-1)!;
      // The panel's ranges, "29.940° N – 29.960° N" and "28.660° W – 28.640° W", south and west first.
      const signed = ([, value, side]: string[]) => Number(value) * (side === 'S' || side === 'W' ? -1 : 1);
      const degrees = [...((await panel.textContent()) ?? '').matchAll(/(\d+\.\d{3})° ([NSEW])/g)].map(signed);
      expect(degrees).toHaveLength(4);
      const [south, north, west, east] = degrees;
      // The framed view holds the area with room around it on every side.
      expect(framing.to.latMax).toBeGreaterThan(north);
      expect(framing.to.latMin).toBeLessThan(south);
      expect(framing.to.lonMin).toBeLessThan(west);
      expect(framing.to.lonMax).toBeGreaterThan(east);

      await page.keyboard.press('Escape');
      await expect.poll(() => panel.count()).toBe(0);
      await expect.poll(async () => (await since()).at(-1)?.kind, { message: motion }).toBe(returnKind);
      const back = (await since()).at(-1)!;
      expect(back.duration, motion).toBe(seconds);
      if (returnKind === 'back') {
        // Back to where the user had zoomed, where the following began.
        const start = framings[0].from;
        expect(back.to.lon).toBeCloseTo(start.lon, 6);
        expect(back.to.lat).toBeCloseTo(start.lat, 6);
        expect(Math.abs(back.to.height - start.height)).toBeLessThan(1);
      } else {
        expect(back.to.lon).toBeCloseTo(-82.5, 3);
      }
    }
  });

  it('creates a project from typed coordinates and opens it', async () => {
    const page = await openHome();
    await page.locator('button', { hasText: 'Draw an area' }).click();
    await page.locator('.home-dock-ligne button', { hasText: 'enter coordinates' }).click();
    const panel = page.locator('[role="dialog"]', { hasText: 'New project from GEBCO' });
    await expect.poll(() => page.evaluate(() => (document.activeElement as HTMLInputElement).placeholder)).toBe('lat');
    for (const [label, value] of [['North', '29,96'], ['South', '29.94'], ['West', '-28.66'], ['East', '-28.64']])
      await panel.getByLabel(label, { exact: true }).fill(value);
    await panel.getByLabel('North', { exact: true }).press('Enter');
    await expect.poll(() => panel.textContent()).toMatch(/29\.940° N – 29\.960° N/);
    await panel.getByLabel('Name', { exact: true }).fill('Typed seamount');
    await panel.locator('button', { hasText: 'Create project' }).click();
    await expect.poll(() => page.locator('.titlebar-doc').textContent(), { timeout: 30_000 }).toBe('Typed seamount');
    const [project] = rows<{ id: string }>("SELECT id FROM projects WHERE name = 'Typed seamount'");
    const datasets = rows<{ format: string; name: string; source_path: string }>('SELECT format, name, source_path FROM datasets WHERE project_id = ?', project.id);
    expect(datasets).toHaveLength(1);
    expect(datasets[0]).toMatchObject({ format: 'gebco', name: 'GEBCO 29.95, -28.65' });
    const source = readFileSync(path.join(world.home.dataDir, datasets[0].source_path));
    expect(source.subarray(0, 4).toString('latin1')).toBe('VGB1');
  });

  it('says why Locate me failed, in every mode, and reuses a found place', async () => {
    const page = await openHome();
    const button = page.locator('.home-dock button', { hasText: /Locate me|Locating…/ });
    expect(await button.getAttribute('title')).toBe(
      'Ask an online service (127.0.0.1) for your approximate position from your IP address, and show it on the globe',
    );
    const line = page.locator('.home-dock-ligne[role="status"]');
    const cases = [
      ['refused', "Couldn't find your location: the service can't place this connection."],
      ['not-json', "Couldn't find your location: the service's answer was unreadable."],
      ['error-500', "Couldn't find your location: the service is unavailable."],
      ['oversized', "Couldn't find your location: the service is unavailable."],
    ] as const;
    for (const [mode, text] of cases) {
      await standInGet(world.geolocation, `/control/mode/${mode}`);
      await button.click();
      await expect.poll(() => line.textContent()).toBe(text);
    }
    await page.context().setOffline(true);
    await button.click();
    await expect.poll(() => line.textContent()).toBe("Couldn't find your location: you're offline.");
    await page.context().setOffline(false);

    await standInGet(world.geolocation, '/control/mode/slow');
    await button.click();
    await expect.poll(() => button.textContent()).toBe('Locating…');
    await expect.poll(() => line.textContent(), { timeout: 10_000 }).toBe("Couldn't find your location: the service didn't answer.");
    await expect.poll(() => line.count(), { timeout: 8_000 }).toBe(0);

    await standInGet(world.geolocation, '/control/mode/ok');
    await button.click();
    await expect.poll(() => button.textContent()).toBe('Locate me');
    expect(await line.count()).toBe(0);
    const asked = JSON.parse(await standInGet(world.geolocation, '/control/requests')).length;
    await button.click();
    await settled(page);
    expect(JSON.parse(await standInGet(world.geolocation, '/control/requests')).length).toBe(asked);
    await shot(page, 'home-globe-located');
  });

  it('goes home and back twenty times without running out of WebGL contexts', async () => {
    const page = await openHome();
    const warnings: string[] = [];
    page.on('console', (message) => {
      if (/too many active webgl contexts/i.test(message.text())) warnings.push(message.text());
    });
    const drawButton = page.locator('button', { hasText: 'Draw an area' });
    for (let i = 0; i < 20; i += 1) {
      await expect.poll(() => drawButton.isEnabled()).toBe(true);
      const centre = await freeCentre(page);
      await page.mouse.dblclick(centre.x, centre.y);
      await page.locator('.visionneuse').waitFor();
      await page.locator('.titlebar-back').click();
    }
    await expect.poll(() => drawButton.isEnabled()).toBe(true);
    expect(warnings).toEqual([]);
    // Twenty engine start-ups in SwiftShader: room for a loaded machine.
  }, 300_000);

  it('lets each globe it leaves be collected, its unanswered tile requests cancelled', async () => {
    const page = await openHome();
    // Map tiles that never answer: only the closing globe can end them.
    const tiles = /\/NaturalEarthII\/\d+\/\d+\/\d+\.\w+$/;
    const unanswered = new Set<string>();
    await page.route(tiles, () => undefined);
    page.on('request', (request) => {
      if (tiles.test(request.url())) unanswered.add(request.url());
    });
    page.on('requestfailed', (request) => unanswered.delete(request.url()));
    // A worker script the page does not serve leaves each of its tasks waiting for good.
    await page.evaluate(() => {
      const w = window as unknown as { __workerErrors: string[] };
      w.__workerErrors = [];
      const Base = window.Worker;
      window.Worker = class extends Base {
        constructor(url: string | URL, options?: WorkerOptions) {
          super(url, options);
          this.addEventListener('error', () => w.__workerErrors.push(String(url)));
        }
      };
    });
    const workerErrors = () => page.evaluate(() => (window as unknown as { __workerErrors: string[] }).__workerErrors);
    const drawButton = page.locator('button', { hasText: 'Draw an area' });
    const headStyles = () => page.evaluate(() => document.head.querySelectorAll('style').length);
    const stylesAtFirst = await headStyles();
    const cdp = await page.context().newCDPSession(page);
    const visits = 3;
    for (let i = 0; i < visits; i += 1) {
      await expect.poll(() => drawButton.isEnabled()).toBe(true);
      await page.evaluate(() => {
        const w = window as unknown as { __globes?: WeakRef<Element>[] };
        (w.__globes ??= []).push(new WeakRef(document.querySelector('.home-globe canvas')!));
      });
      const centre = await freeCentre(page);
      // The first globe may have had its tiles before they were held.
      if (i > 0) await expect.poll(() => unanswered.size).toBeGreaterThan(0);
      await page.mouse.dblclick(centre.x, centre.y);
      await page.locator('.visionneuse').waitFor();
      await expect.poll(() => [...unanswered]).toEqual([]);
      // Read in the viewer: no other globe draws there to take the engine's slots over. The closed
      // globe's context is let go once the viewer has drawn (ten seconds at the latest), so poll.
      await expect
        .poll(
          async () => {
            await cdp.send('HeapProfiler.collectGarbage');
            return page.evaluate(() => (window as unknown as { __globes: WeakRef<Element>[] }).__globes.filter((ref) => ref.deref()).length);
          },
          { timeout: 20_000, interval: 250 },
        )
        .toBe(0);
      await page.locator('.titlebar-back').click();
    }
    await cdp.detach();
    await expect.poll(() => drawButton.isEnabled()).toBe(true);
    expect(await headStyles()).toBe(stylesAtFirst);
    expect(await workerErrors()).toEqual([]);
  }, 180_000);
});
