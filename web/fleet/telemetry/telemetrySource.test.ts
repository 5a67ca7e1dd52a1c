import { beforeEach, describe, expect, it } from 'vitest';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import { TelemetrySource } from './telemetrySource';

const GGA = '$GPGGA,123519,4807.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*47';
const HDT = '$GPHDT,274.07,T*03';
const DPT = '$SDDPT,2.5,-0.3*7E';
const BAD = '$GPHDT,274.07,T*04';
const PORT = 29500;

let link: FakeUdpLink;
let clock: number;
let source: TelemetrySource;

beforeEach(async () => {
  link = new FakeUdpLink();
  clock = 1_000_000;
  source = new TelemetrySource('rov', { link, now: () => clock });
});

async function listening() {
  await source.start('0.0.0.0', PORT);
  expect(source.getConnectionStatus()).toBe('listening');
}

const pvlm = (seq: number, lat: number, lon: number, depth: number, heading: number) => {
  const body = `PVLM,${seq},,${lat},${lon},${depth},${heading},1.0,2.0,1.5`;
  let sum = 0;
  for (const c of body) sum ^= c.charCodeAt(0);
  return `$${body}*${sum.toString(16).toUpperCase().padStart(2, '0')}`;
};

describe('a telemetry source', () => {
  it('is listening only once the host says so, then receiving, then stale after 2.1 s with the rate frozen', async () => {
    expect(source.getConnectionStatus()).toBe('disconnected');
    await listening();
    link.message(PORT, GGA, clock);
    link.message(PORT, HDT, clock + 100);
    clock += 100;
    expect(source.getConnectionStatus()).toBe('receiving');
    expect(source.getLatestVehicleState()).toMatchObject({ vehicleId: 'rov', headingDeg: 274.07, source: 'GPHDT', hasDepth: false });
    const rate = source.getStats().packetsPerSecond;
    expect(rate).toBe(0.4);
    clock += 2100;
    expect(source.getConnectionStatus()).toBe('stale');
    expect(source.getStats().packetsPerSecond).toBe(rate);
  });

  it('logs every datagram newest first, keeps 200, and only counts the bad ones', async () => {
    await listening();
    for (let i = 0; i < 201; i++) link.message(PORT, i % 2 ? BAD : HDT, clock + i);
    const log = source.getMonitorLog();
    expect(log).toHaveLength(200);
    expect(log[0]).toEqual({ text: HDT, atMs: clock + 200, outcome: 'ok' });
    expect(log[1].outcome).toBe('checksum-error');
    expect(source.getStats()).toMatchObject({ totalPackets: 201, invalidPackets: 100 });
  });

  it('ignores other ports; two sources on one port both follow it', async () => {
    const twin = new TelemetrySource('twin', { link, now: () => clock });
    await listening();
    await twin.start('0.0.0.0', PORT);
    link.message(PORT + 1, GGA, clock);
    expect(source.getStats().totalPackets).toBe(0);
    link.message(PORT, GGA, clock);
    expect([source.getStats().totalPackets, twin.getStats().totalPackets]).toEqual([1, 1]);
  });

  it.each([
    ['with the host message', 'Connection refused (os error 111)', 'Connection refused (os error 111)'],
    ['without one', undefined, 'Unknown UDP error.'],
  ])('keeps a receive error %s after the listener stops, until the next start', async (_, message, text) => {
    await listening();
    link.status(message === undefined ? { status: 'error', port: PORT } : { status: 'error', port: PORT, message });
    expect([source.getConnectionStatus(), source.getErrorMessage()]).toEqual(['error', text]);
    link.status({ status: 'stopped', port: PORT });
    expect([source.getConnectionStatus(), source.getErrorMessage()]).toEqual(['disconnected', text]);
    await listening();
    expect(source.getErrorMessage()).toBeNull();
  });

  it('keeps a failed start as its error and rethrows it', async () => {
    link.startFailure = 'Failed to bind 0.0.0.0:29500: Address already in use (os error 98)';
    await expect(source.start('0.0.0.0', PORT)).rejects.toBe('Failed to bind 0.0.0.0:29500: Address already in use (os error 98)');
    expect(source.getConnectionStatus()).toBe('error');
    expect(source.getErrorMessage()).toBe('Failed to bind 0.0.0.0:29500: Address already in use (os error 98)');
    await source.stop();
    expect([source.getConnectionStatus(), source.getErrorMessage(), source.port]).toEqual(['disconnected', null, null]);
  });

  it('clears log and accumulator on start but keeps samples and counters', async () => {
    await listening();
    link.message(PORT, GGA, clock);
    link.message(PORT, HDT, clock);
    await source.stop();
    expect(link.subscribers).toBe(0);
    await listening();
    expect(source.getMonitorLog()).toEqual([]);
    expect(source.getStats().totalPackets).toBe(2);
    expect(source.getLatestVehicleState()?.headingDeg).toBe(274.07);
    // The accumulator starts empty: a heading alone builds no new state.
    link.message(PORT, '$HEHDT,370,T*35', clock + 5);
    expect(source.getLatestVehicleState()?.headingDeg).toBe(274.07);
  });

  it('stops its port without waiting when disposed', async () => {
    await listening();
    source.dispose();
    expect(link.calls).toEqual(['start 0.0.0.0:29500', 'stop 29500']);
    expect(link.subscribers).toBe(0);
  });

  it('is receiving whatever the socket does while a demonstration provides its states', async () => {
    const demo = { vehicleId: 'rov', timestamp: 0, lat: 1, lon: 2, depth: 3, hasDepth: true, headingDeg: 4, pitchDeg: null, rollDeg: null, speedKn: null, source: 'demo' };
    source.setDemoProvider((now) => ({ ...demo, timestamp: now }));
    expect([source.getConnectionStatus(), source.isDemo()]).toEqual(['receiving', true]);
    expect(source.getRenderState(5)).toEqual({ ...demo, timestamp: 5 });
    expect(source.getLatestVehicleState()?.timestamp).toBe(clock);
  });
});

describe('the drawn state', () => {
  beforeEach(listening);

  it('runs one interval behind, interpolating position and depth and turning the short way round', async () => {
    link.message(PORT, pvlm(1, 10, 20, 30, 359), 1000);
    link.message(PORT, pvlm(2, 10.5, 21, 40, 1), 2000);
    expect(source.getRenderState(2000)).toMatchObject({ lat: 10, lon: 20, depth: 30, headingDeg: 359, pitchDeg: 1 });
    const half = source.getRenderState(2500)!;
    expect([half.lat, half.lon, half.depth, half.headingDeg]).toEqual([10.25, 20.5, 35, 0]);
    expect(source.getRenderState(2750)!.headingDeg).toBeCloseTo(0.5, 9);
    expect(source.getRenderState(3000)).toBe(source.getLatestVehicleState());
    expect(source.getRenderState(9000)!.lat).toBe(10.5);
  });

  it('keeps the previous sample through datagrams without a position and shows their heading and depth at once', async () => {
    link.message(PORT, HDT, 500);
    link.message(PORT, GGA, 1000);
    link.message(PORT, '$GPGGA,123520,4808.038,N,01131.000,E,1,08,0.9,545.4,M,46.9,M,,*42', 2000);
    link.message(PORT, HDT, 2200);
    link.message(PORT, DPT, 2300);
    expect(source.previousSample?.state.positionTimestamp).toBe(1000);
    expect(source.latestSample?.state.positionTimestamp).toBe(2000);
    const drawn = source.getRenderState(2500)!;
    expect(drawn.lat).toBeCloseTo(48 + 7.538 / 60, 9);
    expect([drawn.headingDeg, drawn.hasDepth, drawn.depth]).toEqual([274.07, true, 2.2 * 0.5]);
  });

  it('places a test position at once, heading normalised', () => {
    clock = 5000;
    source.setTestPosition(43.1, 5.2, 12, -90);
    expect(source.getRenderState(5000)).toEqual({
      vehicleId: 'rov', timestamp: 5000, lat: 43.1, lon: 5.2, depth: 12, hasDepth: true, headingDeg: 270,
      pitchDeg: null, rollDeg: null, speedKn: null, source: 'manual',
    });
  });
});
