// @vitest-environment node
import { chmodSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { describe, expect, it } from 'vitest';
import { appFolders, hostEnv, makeHome, OFFLINE_DEFAULTS } from './environment.mjs';
import { startHost } from './host.mjs';

const DEFAULTS = {
  VELMORA3_GEBCO_DATASET_URL: 'https://127.0.0.1:9/gebco',
  VELMORA3_GEBCO_WMS_URL: 'https://127.0.0.1:9/mapserv',
  VELMORA3_GEOLOCATION_URL: 'https://127.0.0.1:9/',
  VELMORA3_UPDATE_BASE_URL: 'https://127.0.0.1:9/updates',
};

describe('the environment of a started host', () => {
  it('points every outside service at the closed port', () => {
    expect(OFFLINE_DEFAULTS).toEqual(DEFAULTS);
  });

  it.each([
    { name: 'nothing set', base: {}, extra: {}, changed: {} },
    { name: "the caller's value", base: { VELMORA3_GEOLOCATION_URL: 'https://127.0.0.1:4000/' }, extra: {}, changed: { VELMORA3_GEOLOCATION_URL: 'https://127.0.0.1:4000/' } },
    { name: 'an empty value', base: { VELMORA3_UPDATE_BASE_URL: '' }, extra: {}, changed: {} },
    { name: "a stand-in's value", base: { VELMORA3_GEBCO_WMS_URL: 'https://a/' }, extra: { VELMORA3_GEBCO_WMS_URL: 'https://b/' }, changed: { VELMORA3_GEBCO_WMS_URL: 'https://b/' } },
  ])('keeps $name', ({ base, extra, changed }) => {
    const env = hostEnv('/tmp/h', extra, base);
    const want: Record<string, string> = { ...DEFAULTS, ...changed };
    for (const name of Object.keys(DEFAULTS)) expect(env[name]).toBe(want[name]);
  });

  it('puts HOME and every XDG folder under one home, made and removed', () => {
    const { home, layout, remove } = makeHome();
    expect(layout).toEqual({
      HOME: home,
      XDG_DATA_HOME: path.join(home, '.local/share'),
      XDG_CONFIG_HOME: path.join(home, '.config'),
      XDG_CACHE_HOME: path.join(home, '.cache'),
      XDG_STATE_HOME: path.join(home, '.local/state'),
    });
    expect(Object.values(layout).every((dir) => existsSync(dir))).toBe(true);
    expect(hostEnv(home, {}, { PATH: '/bin' })).toMatchObject({ PATH: '/bin', ...layout });
    expect(appFolders(home)).toEqual({
      data: path.join(home, '.local/share/com.velmora3.app'),
      config: path.join(home, '.config/com.velmora3.app'),
      database: path.join(home, '.config/com.velmora3.app/velmora3.db'),
    });
    remove();
    expect(existsSync(home)).toBe(false);
  });

  it('is the only place that spells the closed-port addresses', () => {
    // The shell scripts read the same file; the benches start their hosts through host.mjs.
    const files = ['scripts/run-tests.sh', 'scripts/run-benchmarks.sh', 'tests/desktop/desktop_lib.sh', 'e2e/harness/host.ts', 'tools/harness/host.mjs'];
    for (const file of files) expect(readFileSync(path.resolve(import.meta.dirname, '../..', file), 'utf8')).not.toContain('127.0.0.1:9/');
  });

  it('reaches a host startHost starts, with the home removed after it stops', async () => {
    // A stand-in program: announces its windows like the host, then waits.
    const dir = mkdtempSync(path.join(tmpdir(), 'velmora3-fake-host-'));
    const binary = path.join(dir, 'host.sh');
    writeFileSync(binary, '#!/bin/sh\necho "main http://127.0.0.1:1/"\necho "video http://127.0.0.1:1/video"\nexec sleep 60\n');
    chmodSync(binary, 0o755);
    const host = await startHost({ binary, env: { VELMORA3_GEOLOCATION_URL: 'https://127.0.0.1:4000/' } });
    try {
      const seen = Object.fromEntries(
        readFileSync(`/proc/${host.process.pid}/environ`, 'utf8')
          .split('\0')
          .filter(Boolean)
          .map((entry) => [entry.slice(0, entry.indexOf('=')), entry.slice(entry.indexOf('=') + 1)]),
      );
      expect(seen).toMatchObject({ ...DEFAULTS, VELMORA3_GEOLOCATION_URL: 'https://127.0.0.1:4000/', HOME: host.home, XDG_STATE_HOME: path.join(host.home, '.local/state') });
      expect(host.urls).toEqual({ main: 'http://127.0.0.1:1/', video: 'http://127.0.0.1:1/video' });
    } finally {
      await host.stop();
      rmSync(dir, { recursive: true, force: true });
    }
    expect(existsSync(host.home)).toBe(false);
  });
});
