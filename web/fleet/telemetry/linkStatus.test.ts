import { describe, expect, it } from 'vitest';
import { FakeUdpLink } from '../udp/testing/fakeUdpLink';
import { figureRuns, linkStatusCompact, linkStatusText, linkSummary, type LinkSummary } from './linkStatus';
import { TelemetrySource } from './telemetrySource';

const base: LinkSummary = {
  status: 'disconnected', demo: false, packetsPerSecond: 0, lastPacketAgoMs: null, port: 29500,
  bindAddress: '0.0.0.0', listeningForMs: null, positionAgeMs: null,
};

describe('link status lines', () => {
  it.each<[string, Partial<LinkSummary>, [string, string, string | null], [string, string, string | null]]>([
    ['a demonstration', { demo: true, status: 'receiving' }, ['demo', 'Synthetic telemetry · no equipment', null], ['demo', 'Synthetic telemetry · no equipment', null]],
    ['listening', { status: 'listening', listeningForMs: 9999 }, ['listening', 'Listening on port 29500 · waiting for packets', 'stop'], ['listening', 'Listening · waiting for packets', 'stop']],
    [
      'silent for 10 s',
      { status: 'listening', listeningForMs: 12_600 },
      ['listening', 'Nothing yet: check the sender targets this PC on UDP 29500, and the firewall', 'stop'],
      ['silence', 'Nothing for 12 s: check the sender and the firewall', 'stop'],
    ],
    ['receiving', { status: 'receiving', packetsPerSecond: 9.84, positionAgeMs: 300 }, ['receiving', 'Receiving · 9.8 messages/s', 'stop'], ['receiving', 'Receiving · 9.8 messages/s', 'stop']],
    ['receiving an old position', { status: 'receiving', positionAgeMs: 3600 }, ['stale', 'Position stale · 4 s (link OK)', 'stop'], ['stale', 'Position stale · 4 s (link OK)', 'stop']],
    ['stale', { status: 'stale', lastPacketAgoMs: 2149 }, ['stale', 'Stale · last 2.1 s ago', 'stop'], ['stale', 'Stale · last 2.1 s ago', 'stop']],
    ['stale without a sample', { status: 'stale' }, ['stale', 'Stale · last —', 'stop'], ['stale', 'Stale · last —', 'stop']],
    ['failed', { status: 'error' }, ['error', 'Error', 'start'], ['error', 'Error', 'start']],
    ['off, any address', {}, ['disconnected', 'Not listening · UDP :29500', 'start'], ['disconnected', 'Off', 'start']],
    ['off, one address', { bindAddress: '192.168.1.20', port: 30000 }, ['disconnected', 'Not listening · UDP 192.168.1.20:30000', 'start'], ['disconnected', 'Off', 'start']],
  ])('%s', (_, over, full, compact) => {
    const s = { ...base, ...over };
    const asTriple = (l: ReturnType<typeof linkStatusText>) => [l.etat, l.texte, l.bouton];
    expect(asTriple(linkStatusText(s))).toEqual(full);
    expect(asTriple(linkStatusCompact(s))).toEqual(compact);
  });

  it('counts the silence from the listening event of a real source', async () => {
    let clock = 0;
    const source = new TelemetrySource('rov', { link: new FakeUdpLink(), now: () => clock });
    const transport = { kind: 'udp' as const, bindAddress: '0.0.0.0', port: 29504 };
    expect(linkStatusText(linkSummary(source, transport, clock)).texte).toBe('Not listening · UDP :29504');
    await source.start('0.0.0.0', 29504);
    clock = 10_000;
    expect(linkStatusCompact(linkSummary(source, transport, clock)).texte).toBe('Nothing for 10 s: check the sender and the firewall');
  });

  it('marks runs of digits for their own style', () => {
    expect(figureRuns('Not listening · UDP 192.168.1.20:30000')).toEqual([
      { text: 'Not listening · UDP ', figure: false },
      { text: '192.168.1.20:30000', figure: true },
    ]);
    expect(figureRuns('Receiving · 9.8 messages/s').map((r) => r.figure)).toEqual([false, true, false]);
  });
});
