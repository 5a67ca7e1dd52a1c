// The monitor bench's page: the Live ROV panel open on the Fly tab over a real telemetry source
// fed 50 datagrams a second, Diagnostics open with the monitor full (#monitor) or closed (#bare).
import '../../web/shell/theme/theme.css';
import '../../web/shell/kit/panel.css';
import { createElement } from 'react';
import { createRoot } from 'react-dom/client';
import { RovPanel } from '../../web/fleet/panels/RovPanel';
import { VehicleManager } from '../../web/fleet/telemetry/vehicleManager';
import { FakeUdpLink } from '../../web/fleet/udp/testing/fakeUdpLink';
import { withNmeaChecksum } from '../../web/fleet/nmea/checksum';

const PORT = 29500;
const link = new FakeUdpLink();
const manager = new VehicleManager(() => null, () => null, { link });
const runtime = manager.addVehicle({ id: 'a' });
const vehicle = { id: 'a', projectId: 'p', name: 'ROV 1', type: 'rov' as const, modelAssetId: null, color: '#3b82f6', createdAt: '', updatedAt: '' };
const transport = { kind: 'udp' as const, bindAddress: '0.0.0.0', port: PORT };

const host = document.createElement('div');
host.style.cssText = 'position:absolute;left:0;top:0;width:340px;height:800px;overflow:auto';
document.body.appendChild(host);
createRoot(host).render(
  createElement(RovPanel, {
    open: true, navigationService: runtime.telemetrySource, transport, onSaveTransport: () => undefined, terrain: null, projector: null,
    vehicles: [vehicle], selectedVehicleId: 'a', onSelectedVehicleIdChange: () => undefined,
    display: { visible: true, sizeMultiplier: 1, trailVisible: true, follow: false }, onDisplayChange: () => undefined, onClearTrail: () => undefined,
    defaultTestPosition: null, onFocusVehicle: () => undefined, onClose: () => undefined,
    flotte: [{ id: 'a', nom: 'ROV 1', couleur: '#3b82f6', type: 'rov', runtime, transport, camera: null }],
    projetId: 'p', onSaveTransportDe: () => undefined,
  }),
);

let n = 0;
const datagram = () => {
  n += 1;
  // One in ten fails its checksum, as a misbehaving sender's would.
  const good = withNmeaChecksum(`GPGGA,120000,${(4300 + (n % 100) / 1000).toFixed(4)},N,00500.0000,E,1,08,0.9,0.0,M,0.0,M,,`);
  link.message(PORT, n % 10 === 0 ? good.replace(/\*..$/, '*00') : good, Date.now());
};

(window as any).__start = async (side: 'monitor' | 'bare') => {
  await runtime.telemetrySource.start('0.0.0.0', PORT);
  for (let i = 0; i < 200; i++) datagram();
  const diagnostics = [...document.querySelectorAll<HTMLButtonElement>('.properties-section-head')].find((b) => b.textContent?.startsWith('Diagnostics'));
  if (side === 'monitor') diagnostics?.click();
  setInterval(datagram, 20);
};
(window as any).__ready = true;
