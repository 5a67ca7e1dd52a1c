import { spawn } from 'node:child_process';
import { mkdirSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import type { Page } from 'playwright-core';
import { beforeAll, describe, expect, it } from 'vitest';
import { buildProjectTerrainsModule, loadSeedModule } from './fixtures/projectTerrainsModule';
import { artifactsDir } from './harness/browser';
import { udpSockets } from './harness/udpSockets';
import { withHost } from './harness/withHost';
import { withChecksum } from './fixtures/nmea';

// The Live ROV panel in the project window, driven as a crew would: the stored port of "default"
// shown and used, links started from the panel, outside senders on loopback, the restart notice
// after a reopening, the host's own bind error, and the broadcast to a chart plotter stand-in.

let files: Map<string, string>;
beforeAll(async () => {
  files = await buildProjectTerrainsModule();
}, 180_000);
const { host, openPage } = withHost({ args: ['--test-control'] });
const { bound, freePort } = udpSockets();

// GGA, HDT, DPT and VTG five times a second from an outside sender.
async function startSender(port: number, lat = '4300.0000'): Promise<() => void> {
  const socket = await bound();
  const timer = setInterval(() => {
    for (const line of [`GPGGA,120000,${lat},N,00500.0000,E,1,08,0.9,0.0,M,0.0,M,,`, 'GPHDT,271.6,T', 'SDDPT,12.5,0.0', 'GPVTG,271.6,T,,M,1.5,N,2.8,K']) {
      socket.send(withChecksum(line), port, '127.0.0.1');
    }
  }, 200);
  return () => clearInterval(timer);
}

function xyzText(lon: number, lat: number, depth: number, half = 20): string {
  let text = 'lon lat depth\n';
  for (let r = -half; r <= half; r++) for (let k = -half; k <= half; k++) text += `${lon + k * 0.0004} ${lat + r * 0.0004} ${depth}\n`;
  return text;
}

async function seed(page: Page): Promise<void> {
  await loadSeedModule(page, files);
  await page.evaluate(
    async ({ text }) => {
      const data = (window as any).__seed;
      const request = {
        type: 'import', format: 'xyz', sourceFileName: 'bay.xyz', text, delimiter: 'space', hasHeader: true,
        mapping: { lonColumn: 0, latColumn: 1, elevationColumn: 2 }, coordinateSystem: { kind: 'wgs84' }, elevationSign: 'depth',
      };
      const vehicle = (id: string, projectId: string, name: string) =>
        data.dbInsertVehicle({ id, project_id: projectId, name, type: 'rov', model_asset_id: null, color: '#3b82f6' });
      const one = await data.createProject('One ROV', '');
      await data.importDataset(one.id, request, await data.runImportWorker(request).result);
      await vehicle('default', one.id, 'ROV 1');
      await data.dbUpsertTelemetryWiring({
        vehicle_id: 'default', transport: JSON.stringify({ kind: 'udp', bindAddress: '0.0.0.0', port: 29600 }), simulator: null, updated_at: '2026-01-01T00:00:00.000Z',
      });
      const three = await data.createProject('Three ROVs', '');
      await data.importDataset(three.id, request, await data.runImportWorker(request).result);
      for (const [id, name] of [['rov-a', 'Alpha'], ['rov-b', 'Bravo'], ['rov-c', 'Charlie']]) {
        await vehicle(id, three.id, name);
        await new Promise((resolve) => setTimeout(resolve, 5));
      }
    },
    { text: xyzText(5, 43, 20) },
  );
}

// Each test can run alone: the first to open a page seeds the projects, once per host.
let seeded = false;
async function openMain(): Promise<Page> {
  const page = await openPage('main', host.urls.main);
  await page.setViewportSize({ width: 1280, height: 760 });
  if (!seeded) {
    await seed(page);
    seeded = true;
    await page.reload();
  }
  return page;
}

async function openProject(page: Page, name: string) {
  await page.locator('.home-carte', { has: page.locator('.home-carte-nom', { hasText: name }) }).dblclick();
  await page.waitForFunction(() => performance.getEntriesByName('scene-first-terrain-frame').length > 0, undefined, { timeout: 60_000 });
  await page.getByRole('button', { name: 'Monitor' }).click();
  await page.locator('.rov-panel').waitFor();
}

async function goHome(page: Page) {
  await page.locator('.titlebar-back').click();
  await page.locator('.home-carte').first().waitFor();
}

const shot = async (page: Page, name: string) => {
  mkdirSync(artifactsDir, { recursive: true });
  await page.screenshot({ path: path.join(artifactsDir, `${name}.png`) });
};

// The panel in each of the three themes, the theme button stepping through them.
async function shotThemes(page: Page, name: string) {
  for (let i = 0; i < 3; i++) {
    const theme = await page.getAttribute('html', 'data-theme');
    mkdirSync(artifactsDir, { recursive: true });
    await page.locator('.inspecteur').screenshot({ path: path.join(artifactsDir, `${name}-${theme}.png`) });
    await page.locator('.titlebar-theme').click();
  }
}

// The chart plotter: pynmea2 checks every checksum, and each sentence it read comes back here.
async function startRelay(forwardPort: number) {
  const relay = spawn('/usr/bin/python3', [path.join(import.meta.dirname, 'fixtures', 'nmeaRelay.py'), String(forwardPort), '1000']);
  const stderr: string[] = [];
  relay.stderr.on('data', (d) => stderr.push(String(d)));
  const read: Record<string, unknown>[] = [];
  const port = await new Promise<number>((resolve, reject) => {
    createInterface({ input: relay.stdout }).on('line', (line) => {
      const item = JSON.parse(line);
      if ('port' in item) resolve(item.port);
      else read.push(item);
    });
    relay.once('exit', () => reject(new Error(`The relay ended: ${stderr.join('')}`)));
  });
  return { port, read, stderr, stop: () => relay.kill() };
}

describe('the Live ROV panel', () => {
  it('starts the stored port of "default", reads the sender, and offers to restart it after a reopening', async () => {
    const page = await openMain();
    await openProject(page, 'One ROV');
    const panel = page.locator('.rov-panel');
    await panel.getByRole('tab', { name: 'Setup' }).click();
    const fold = panel.getByRole('button', { name: /^Link/ });
    await expect.poll(() => fold.textContent(), { timeout: 20_000 }).toContain('UDP 29600');
    await fold.click();
    const setup = panel.getByRole('tabpanel', { name: 'Setup' });
    await setup.getByRole('button', { name: 'Start' }).click();
    await expect.poll(() => setup.locator('.rov-ligne-texte').textContent(), { timeout: 10_000 }).toBe('Listening on port 29600 · waiting for packets');

    const stop = await startSender(29600);
    try {
      await panel.getByRole('tab', { name: 'Fly' }).click();
      const fly = panel.getByRole('tabpanel', { name: 'Fly' });
      await expect.poll(() => fly.locator('.rov-ligne-texte').textContent(), { timeout: 10_000 }).toMatch(/^Receiving · \d+\.\d messages\/s$/);
      // The panel's instruments give way to the mission watch while it shows: it is switched off here.
      await page.getByRole('region', { name: 'Mission watch' }).waitFor();
      await fly.getByRole('switch', { name: 'Mission watch' }).click();
      await expect.poll(() => fly.locator('.rov-instruments').innerText()).toMatch(/Depth\s+12\.5 m\s+Altitude\s+7\.5 m\s+Heading\s+272°\s+Speed\s+1\.5 kn/);
      expect(await fly.locator('.rov-position').textContent()).toBe('43.00000° N  5.00000° E');
      await page.waitForTimeout(800);
      await shot(page, 'rov-panel-fly');
      await shotThemes(page, 'rov-panel-fly');

      await goHome(page);
      await openProject(page, 'One ROV');
      await panel.getByRole('tab', { name: 'Setup' }).click();
      await panel.getByText('1 link was on when this project was closed.').waitFor({ timeout: 10_000 });
      await panel.getByRole('button', { name: 'Restart it' }).click();
      await panel.getByRole('tab', { name: 'Fly' }).click();
      await expect.poll(() => fly.locator('.rov-ligne-texte').textContent(), { timeout: 10_000 }).toMatch(/^Receiving/);
    } finally {
      stop();
    }
  });

  it("shows the host's bind error for a port held on 127.0.0.1", async () => {
    const page = await openMain();
    await openProject(page, 'One ROV');
    const held = await bound();
    const port = held.address().port;
    const panel = page.locator('.rov-panel');
    await panel.getByRole('tab', { name: 'Setup' }).click();
    await panel.getByRole('button', { name: /^Link/ }).click();
    const setup = panel.getByRole('tabpanel', { name: 'Setup' });
    await setup.getByLabel('Bind address').fill('127.0.0.1');
    await setup.getByLabel('UDP port').fill(String(port));
    await setup.getByLabel('UDP port').press('Enter');
    await setup.getByRole('button', { name: 'Start' }).click();
    await expect.poll(() => setup.getByRole('alert').textContent(), { timeout: 10_000 }).toBe(`Failed to bind 127.0.0.1:${port}: Address already in use (os error 98)`);

    // Closed, the panel stays mounted; the palette brings it back as it was.
    await panel.getByRole('button', { name: 'Close' }).click();
    await expect.poll(() => panel.isVisible()).toBe(false);
    expect(await panel.count()).toBe(1);
    await page.locator('.viewport').click({ position: { x: 400, y: 400 } });
    await page.keyboard.press('Control+k');
    const search = page.getByRole('textbox', { name: 'Search commands' });
    await search.fill('Live ROV');
    await search.press('Enter');
    await panel.waitFor();
    expect(await panel.getByRole('tab', { selected: true }).textContent()).toBe('Setup');
    expect(await setup.getByLabel('Bind address').inputValue()).toBe('127.0.0.1');
  });

  it('lists three links, starts them all and offers them back after a reopening', async () => {
    const page = await openMain();
    await openProject(page, 'Three ROVs');
    const panel = page.locator('.rov-panel');
    await panel.getByRole('tab', { name: 'Setup' }).click();
    const links = panel.getByRole('region', { name: 'Links' });
    await expect.poll(() => links.locator('.rov-port').allTextContents(), { timeout: 20_000 }).toEqual(['UDP 29500', 'UDP 29501', 'UDP 29502']);
    // Free ports for the three, set from the list's editor.
    const ports = [await freePort(), await freePort(), await freePort()];
    for (const [i, port] of ports.entries()) {
      await links.locator('.rov-port').nth(i).click();
      const field = links.getByLabel(/^UDP port for/);
      await field.fill(String(port));
      await field.press('Enter');
    }
    await expect.poll(() => links.locator('.rov-port').allTextContents()).toEqual(ports.map((p) => `UDP ${p}`));
    await links.getByRole('button', { name: 'Start all' }).click();
    await expect.poll(() => links.locator('.rov-lien-etat').allTextContents(), { timeout: 10_000 }).toEqual(Array(3).fill('Listening · waiting for packets'));
    const stops = [await startSender(ports[0], '4300.0000'), await startSender(ports[1], '4300.1000')];
    try {
      await expect.poll(() => links.locator('.rov-lien-etat').allTextContents(), { timeout: 10_000 }).toEqual([
        expect.stringMatching(/^Receiving/), expect.stringMatching(/^Receiving/), 'Listening · waiting for packets',
      ]);
      // The silent one says so once it has listened 10 s.
      await expect.poll(() => links.locator('.rov-lien-etat').nth(2).textContent(), { timeout: 15_000 }).toMatch(/^Nothing for \d+ s: check the sender and the firewall$/);
      await shot(page, 'rov-panel-links');
      await shotThemes(page, 'rov-panel-links');
      // The chooser lists the three; End then Enter selects the last.
      await panel.getByTitle('Selected vehicle').click();
      const list = page.getByRole('listbox', { name: 'Vehicle' });
      await list.waitFor();
      await shot(page, 'rov-panel-chooser');
      await list.press('End');
      await list.press('Enter');
      await expect.poll(() => panel.getByTitle('Selected vehicle').textContent()).toBe('Charlie');
    } finally {
      for (const stop of stops) stop();
    }
  });

  it('broadcasts the test position to a chart plotter until stopped, and shows the raw sentences it received', async () => {
    const page = await openMain();
    await openProject(page, 'One ROV');
    const panel = page.locator('.rov-panel');
    const fly = panel.getByRole('tabpanel', { name: 'Fly' });
    const setup = panel.getByRole('tabpanel', { name: 'Setup' });

    // A few good and bad sentences through the vehicle's link, for the monitor.
    const port = await freePort();
    await panel.getByRole('tab', { name: 'Setup' }).click();
    await panel.getByRole('button', { name: /^Link/ }).click();
    await setup.getByLabel('UDP port').fill(String(port));
    await setup.getByLabel('UDP port').press('Enter');
    await setup.getByRole('button', { name: 'Start' }).click();
    await expect.poll(() => setup.locator('.rov-ligne-texte').textContent(), { timeout: 10_000 }).toMatch(/^Listening on port/);
    const socket = await bound();
    for (const line of [withChecksum('GPHDT,271.6,T'), '$GPHDT,90.0,T*00\r\n', withChecksum('GPZDA,120000,01,06,2026,00,00'), '<b>bold</b> from a sender\r\n', withChecksum('SDDPT,12.5,0.0')]) {
      socket.send(line, port, '127.0.0.1');
    }

    await panel.getByRole('tab', { name: 'Fly' }).click();
    await fly.getByRole('button', { name: 'Diagnostics' }).click();
    const monitor = fly.locator('.rov-moniteur');
    await expect.poll(() => monitor.locator('.rov-moniteur-issue').allTextContents(), { timeout: 10_000 }).toEqual(['OK', 'Malformed', 'Unsupported', 'Checksum', 'OK']);
    expect(await monitor.locator('.rov-moniteur-texte').nth(1).textContent()).toBe('<b>bold</b> from a sender');
    expect(await monitor.locator('b').count()).toBe(0);
    await fly.getByRole('textbox', { name: 'Lat', exact: true }).fill('43.0012');
    await fly.getByRole('textbox', { name: 'Lon', exact: true }).fill('5.0034');
    await fly.getByRole('textbox', { name: 'Depth', exact: true }).fill('18');
    await fly.getByRole('textbox', { name: 'Heading', exact: true }).fill('123');
    await fly.getByRole('textbox', { name: 'Heading', exact: true }).press('Enter');
    await fly.getByRole('button', { name: 'Set test position' }).click();

    const relay = await startRelay(await freePort());
    try {
      await panel.getByRole('tab', { name: 'Setup' }).click();
      const fold = setup.getByRole('button', { name: /^Broadcast/ });
      expect(await fold.textContent()).toBe('BroadcastOff');
      await fold.click();
      await setup.getByRole('textbox', { name: 'Target port' }).fill(String(relay.port));
      await setup.getByRole('textbox', { name: 'Target port' }).press('Enter');
      await setup.getByRole('button', { name: 'Start broadcasting' }).click();
      await expect.poll(() => relay.read.length, { timeout: 10_000 }).toBeGreaterThanOrEqual(4);
      expect(relay.read.slice(0, 4)).toEqual([
        { type: 'GGA', lat: expect.closeTo(43.0012, 6), lon: expect.closeTo(5.0034, 6), fix: 1 },
        { type: 'HDT', heading: 123 },
        { type: 'VTG', speedKn: 0, course: 123 },
        { type: 'DPT', depth: 18 },
      ]);
      await expect.poll(() => setup.locator('.rov-envoye dd').allTextContents()).toEqual(['43.00120, 5.00340', '18.0 m', '123°', '—']);
      expect(await fold.textContent()).toBe(`Broadcast127.0.0.1:${relay.port} · 1 Hz`);
      expect(await setup.getByText('This computer receives its own broadcast.', { exact: false }).count()).toBe(1);
      const camera = setup.getByRole('button', { name: /^Camera/ });
      expect([await camera.getAttribute('aria-expanded'), await camera.textContent()]).toEqual(['true', 'CameraROV 1']);
      // Each theme once (a switch redraws the scene): the Setup tab's folds, then the monitor.
      mkdirSync(artifactsDir, { recursive: true });
      // A clip of the page: an element's shot waits for the slowly drawn scene to settle.
      const clip = (await page.locator('.inspecteur').boundingBox())!;
      for (let i = 0; i < 3; i++) {
        const theme = await page.getAttribute('html', 'data-theme');
        await setup.getByRole('button', { name: /^Link/ }).scrollIntoViewIfNeeded();
        await page.screenshot({ path: path.join(artifactsDir, `rov-panel-setup-${theme}.png`), clip });
        await setup.getByText('Mount on the vehicle').scrollIntoViewIfNeeded();
        await page.screenshot({ path: path.join(artifactsDir, `rov-panel-camera-${theme}.png`), clip });
        await panel.getByRole('tab', { name: 'Fly' }).click();
        await monitor.scrollIntoViewIfNeeded();
        await page.screenshot({ path: path.join(artifactsDir, `rov-panel-monitor-${theme}.png`), clip });
        await panel.getByRole('tab', { name: 'Setup' }).click();
        await page.locator('.titlebar-theme').click();
      }

      await setup.getByRole('button', { name: 'Stop broadcasting' }).click();
      await expect.poll(() => fold.textContent()).toBe('BroadcastOff');
      const received = relay.read.length;
      // A send period and more of silence shows the broadcast really stopped.
      await page.waitForTimeout(1500);
      expect(relay.read.length).toBe(received);
      expect(relay.stderr.join('')).toBe('');
    } finally {
      relay.stop();
    }
  });
});
