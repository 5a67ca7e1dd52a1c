import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { createElement, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LINKS_ON_KEY_PREFIX } from '../telemetry/linksOn';
import { advance, flush, makeFleet, mountPanel, PROJECT } from './testing/rovPanelFixture';
import { DEMO_TITLE } from './panelTexts';

const HOLD = 'Failed to bind 127.0.0.1:29500: Address already in use (os error 98)';
const tab = (name: string) => screen.getByRole('tab', { name });
const openFold = (name: string) => {
  const head = screen.getByRole('button', { name: new RegExp(`^${name}`) });
  if (head.getAttribute('aria-expanded') !== 'true') fireEvent.click(head);
};

beforeEach(() => {
  vi.useFakeTimers({ now: new Date('2026-06-01T10:00:00Z') });
  localStorage.clear();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the link line', () => {
  it('starts with the typed values, then saves the transport and the links that are on', async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    const order: string[] = [];
    const link = fleet.link;
    const startListening = link.startListening.bind(link);
    link.startListening = async (address, port) => {
      order.push('start');
      return startListening(address, port);
    };
    mountPanel(fleet, { onSaveTransport: async (t) => void order.push(`save ${t.bindAddress}:${t.port}`) });
    fireEvent.click(tab('Setup'));
    openFold('Link');
    const setup = screen.getByRole('tabpanel', { name: 'Setup' });
    fireEvent.change(within(setup).getByRole('textbox', { name: /Bind address/ }), { target: { value: '  ' } });
    const port = within(setup).getByLabelText('UDP port');
    fireEvent.change(port, { target: { value: '29601' } });
    fireEvent.keyDown(port, { key: 'Enter' });
    fireEvent.click(within(setup).getByRole('button', { name: 'Start' }));
    await flush();
    expect(link.calls).toEqual(['start 0.0.0.0:29601']);
    expect(order).toEqual(['start', 'save 0.0.0.0:29601']);
    expect(localStorage.getItem(LINKS_ON_KEY_PREFIX + PROJECT)).toBe('["a"]');
    await advance(200);
    expect(within(setup).getByRole('status').textContent).toBe('Listening on port 29601 · waiting for packets');
    expect(within(setup).getByLabelText('UDP port')).toHaveProperty('disabled', true);
  });

  it("shows the host's failure unchanged, saves no transport and still saves the list", async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    localStorage.setItem(LINKS_ON_KEY_PREFIX + PROJECT, '["gone"]');
    fleet.link.startFailure = HOLD;
    const view = mountPanel(fleet);
    fireEvent.click(tab('Setup'));
    openFold('Link');
    const setup = screen.getByRole('tabpanel', { name: 'Setup' });
    fireEvent.click(within(setup).getByRole('button', { name: 'Start' }));
    await advance(200);
    expect(within(setup).getByRole('alert').textContent).toBe(HOLD);
    expect(view.saved).toEqual([]);
    expect(localStorage.getItem(LINKS_ON_KEY_PREFIX + PROJECT)).toBeNull();
  });

  it('puts the typed values back to the saved transport when the vehicle or its transport changes', () => {
    const fleet = makeFleet([
      { id: 'a', name: 'ROV 1', port: 29500 },
      { id: 'b', name: 'ROV 2', port: 29501 },
    ]);
    const view = mountPanel(fleet, { flotte: fleet.entries.slice(0, 1) });
    fireEvent.click(tab('Setup'));
    openFold('Link');
    const port = () => screen.getByLabelText('UDP port') as HTMLInputElement;
    const address = () => screen.getByRole('textbox', { name: /Bind address/ }) as HTMLInputElement;
    fireEvent.change(address(), { target: { value: '10.0.0.9' } });
    fireEvent.change(port(), { target: { value: '30000' } });
    fireEvent.keyDown(port(), { key: 'Enter' });
    view.update({ flotte: fleet.entries.slice(0, 1), transport: { kind: 'udp', bindAddress: '127.0.0.1', port: 29650 } });
    expect([address().value, port().value]).toEqual(['127.0.0.1', '29650']);
    fireEvent.change(port(), { target: { value: '30001' } });
    fireEvent.keyDown(port(), { key: 'Enter' });
    const b = fleet.entries[1];
    view.update({ flotte: fleet.entries.slice(0, 1), selectedVehicleId: 'b', navigationService: b.runtime.telemetrySource, transport: b.transport });
    expect([address().value, port().value]).toEqual(['0.0.0.0', '29501']);
  });

  it('gives a demo vehicle no button and says why', async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    fleet.entries[0].runtime.telemetrySource.setDemoProvider((now) => ({
      vehicleId: 'a', timestamp: now, lat: 43, lon: 5, depth: 10, hasDepth: true, headingDeg: 90, pitchDeg: -2.5, rollDeg: null, speedKn: 1, source: 'demo',
    }));
    mountPanel(fleet);
    await advance(200);
    const fly = screen.getByRole('tabpanel', { name: 'Fly' });
    expect(within(fly).queryByRole('button', { name: /^(Start|Stop)$/ })).toBeNull();
    expect(within(fly).getByRole('status').parentElement?.title).toBe(DEMO_TITLE);
    expect(fly.textContent).toContain('43.00000° N  5.00000° E');
    expect(fly.textContent).toContain('pitch \u22122.5°');
  });
});

describe('the Links list', () => {
  it('replaces the Link fold for a second vehicle, without bringing back a dismissed notice', async () => {
    localStorage.setItem(LINKS_ON_KEY_PREFIX + PROJECT, '["a"]');
    const fleet = makeFleet([
      { id: 'a', name: 'ROV 1', port: 29500 },
      { id: 'b', name: 'ROV 2', port: 29501 },
    ]);
    const one = fleet.entries.slice(0, 1);
    const view = mountPanel(fleet, { flotte: one });
    fireEvent.click(tab('Setup'));
    await flush();
    expect(screen.getByText('1 link was on when this project was closed.')).toBeTruthy();
    expect(screen.getByRole('button', { name: /^Link/ })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: 'Not now' }));
    view.update({ flotte: fleet.entries });
    await advance(1000);
    expect(screen.queryByRole('button', { name: /^Link/ })).toBeNull();
    expect(screen.getByRole('region', { name: 'Links' })).toBeTruthy();
    expect(screen.queryByText(/link was on/)).toBeNull();
  });

  it('starts all stopped links in order, skipping demos and running ones', async () => {
    const fleet = makeFleet([
      { id: 'a', name: 'ROV 1', port: 29500 },
      { id: 'b', name: 'Demo', port: 29501 },
      { id: 'c', name: 'ROV 3', port: 29502 },
      { id: 'd', name: 'ROV 4', port: 29503, bindAddress: '127.0.0.1' },
    ]);
    fleet.entries[1].runtime.telemetrySource.setDemoProvider(() => null as never);
    await fleet.entries[2].runtime.telemetrySource.start('0.0.0.0', 29502);
    fleet.link.calls.length = 0;
    mountPanel(fleet);
    fireEvent.click(tab('Setup'));
    await advance(500);
    const links = screen.getByRole('region', { name: 'Links' });
    expect(links.textContent).toContain('Listening on 0.0.0.0 and 127.0.0.1. Accepts GGA, RMC, VTG, HDT, DPT, PVLM. Click a port to change it.');
    fireEvent.click(within(links).getByRole('button', { name: 'Start all' }));
    await advance(500);
    expect(fleet.link.calls).toEqual(['start 0.0.0.0:29500', 'start 127.0.0.1:29503']);
    expect(JSON.parse(localStorage.getItem(LINKS_ON_KEY_PREFIX + PROJECT)!)).toEqual(['a', 'c', 'd']);
    expect(within(links).getByRole('button', { name: 'Start all' })).toHaveProperty('disabled', true);
  });

  it('commits the row editor on Enter and on leaving, cancels on Escape', async () => {
    const fleet = makeFleet([
      { id: 'a', name: 'ROV 1', port: 29500 },
      { id: 'b', name: 'ROV 2', port: 29501 },
    ]);
    const view = mountPanel(fleet);
    fireEvent.click(tab('Setup'));
    await advance(500);
    const links = screen.getByRole('region', { name: 'Links' });
    const edit = (from: string, port: string, address: string, end: 'Enter' | 'Escape' | 'blur') => {
      fireEvent.click(within(links).getByRole('button', { name: from }));
      const field = within(links).getByLabelText(/^UDP port for/);
      fireEvent.change(field, { target: { value: port } });
      fireEvent.change(within(links).getByLabelText('Bind address'), { target: { value: address } });
      if (end === 'blur') fireEvent.blur(field, { relatedTarget: document.body });
      else fireEvent.keyDown(field, { key: end });
    };
    edit('UDP 29500', '29600', '   ', 'Enter');
    edit('UDP 29501', '29700', '', 'Escape');
    expect(document.activeElement?.textContent).toBe('UDP 29501');
    edit('UDP 29501', '29701', ' 127.0.0.1 ', 'blur');
    edit('UDP 29600', '29600', '', 'Enter');
    expect(view.savedFor).toEqual([
      ['a', { kind: 'udp', bindAddress: '0.0.0.0', port: 29600 }],
      ['b', { kind: 'udp', bindAddress: '127.0.0.1', port: 29701 }],
    ]);
    // Shown before the fleet carries it.
    expect(within(links).getByRole('button', { name: 'UDP 29600' })).toBeTruthy();
    expect(within(links).getByRole('button', { name: 'UDP 29701' })).toBeTruthy();
    fireEvent.click(within(links).getAllByRole('button', { name: 'Start' })[0]);
    await advance(500);
    expect(fleet.link.calls).toEqual(['start 0.0.0.0:29600']);
  });
});

describe('the frame', () => {
  it('moves between tabs and vehicles with the keys', async () => {
    const fleet = makeFleet([
      { id: 'a', name: 'ROV 1', port: 29500 },
      { id: 'b', name: 'ROV 2', port: 29501 },
    ]);
    const chosen: string[] = [];
    mountPanel(fleet, { onSelectedVehicleIdChange: (id) => void chosen.push(id) });
    const tabs = screen.getByRole('tablist');
    for (const [key, selected] of [['ArrowRight', 'Setup'], ['End', 'Library'], ['ArrowRight', 'Library'], ['Home', 'Fly'], ['ArrowLeft', 'Fly']]) {
      fireEvent.keyDown(tabs, { key });
      expect(screen.getByRole('tab', { selected: true }).textContent).toBe(selected);
    }
    fireEvent.click(screen.getByTitle('Selected vehicle'));
    const list = screen.getByRole('listbox', { name: 'Vehicle' });
    fireEvent.keyDown(list, { key: 'End' });
    fireEvent.keyDown(list, { key: 'Enter' });
    expect(chosen).toEqual(['b']);
    expect(screen.queryByRole('listbox')).toBeNull();
  });

  it('keeps a section\'s own state across tab switches and leaves out the switches nobody offers', () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    function Counter() {
      const [n, setN] = useState(0);
      return createElement('button', { type: 'button', onClick: () => setN(n + 1) }, `Dives ${n}`);
    }
    mountPanel(fleet, { sections: { enregistrement: () => createElement(Counter) } });
    fireEvent.click(screen.getByRole('button', { name: 'Dives 0' }));
    fireEvent.click(tab('Setup'));
    fireEvent.click(tab('Fly'));
    expect(screen.getByRole('button', { name: 'Dives 1' })).toBeTruthy();
    for (const name of ['Mission watch', 'Relative navigation table']) expect(screen.queryByRole('switch', { name })).toBeNull();
    expect(screen.queryByText(/Ride along/)).toBeNull();
  });

  it('commits nothing on an idle tick, and leaves no timer once closed or unmounted', async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    await fleet.entries[0].runtime.telemetrySource.start('0.0.0.0', 29500);
    const subscribers = fleet.link.subscribers;
    const view = mountPanel(fleet);
    await advance(400);
    const settled = view.commits.n;
    await advance(2000);
    expect(view.commits.n).toBe(settled);
    act(() => fleet.link.message(29500, '$GPHDT,90.0,T', Date.now()));
    await advance(200);
    expect(view.commits.n).toBeGreaterThan(settled);
    view.update({ open: false });
    await flush();
    expect(vi.getTimerCount()).toBe(0);
    view.update({ open: true });
    await flush();
    expect(vi.getTimerCount()).toBeGreaterThan(0);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
    expect(fleet.link.subscribers).toBe(subscribers);
  });
});

describe('the coverage summary', () => {
  it('is read when Fly first shows, then only after the sequence moved, and never while hidden or recording', async () => {
    const fleet = makeFleet([{ id: 'a', name: 'ROV 1', port: 29500 }]);
    let seq = 1;
    const asked = { seq: 0, summary: 0 };
    const resumes: (string | null)[] = [];
    const view = mountPanel(fleet, {
      prochainSeqCouverture: async () => (asked.seq++, seq),
      resumeCouverture: async () => (asked.summary++, `summary ${seq}`),
      sections: { couverture: ({ resume }) => (resumes.push(resume), resume) },
    });
    await flush();
    // StrictMode runs the first reading twice; only the later counts are the panel's own.
    const first = asked.seq;
    expect(asked.summary).toBe(1);
    expect(screen.getByText('summary 1')).toBeTruthy();
    await advance(15_000);
    expect(asked).toEqual({ seq: first + 1, summary: 1 });
    seq = 2;
    await advance(15_000);
    expect(asked).toEqual({ seq: first + 2, summary: 2 });
    fireEvent.click(tab('Setup'));
    await advance(30_000);
    view.update({ coverageRecording: true });
    fireEvent.click(tab('Fly'));
    await advance(30_000);
    view.update({ coverageRecording: false, open: false });
    await advance(30_000);
    expect(asked).toEqual({ seq: first + 2, summary: 2 });
    expect(screen.getByText('summary 2', { selector: '*' })).toBeTruthy();
  });
});
