import type { BroadcasterConfig } from '../broadcast/nmeaBroadcaster';
import type { VehicleState } from '../vehicleState';
import { EMPTY_VALUE, headingText } from './panelTexts';

export const BROADCAST_HINT = 'Sends the current vehicle position, live, test or replay, as GGA, HDT, VTG and DPT sentences over UDP to a chart plotter such as OpenCPN.';
export const SELF_RECEIVE_HINT =
  'This computer receives its own broadcast. For the real setup, enter the chart plotter\'s IP address. In OpenCPN: Options → Connections → Add Connection → Network, protocol UDP, listening on this port.';

/** The rate in its shortest form: 0.5 Hz, 1 Hz, never 0.30000000000000004 Hz. */
export const rateText = (rateHz: number) => String(Number(rateHz.toPrecision(12)));

/** The Broadcast fold's summary. */
export function broadcasterStatusText(running: boolean, config: Readonly<BroadcasterConfig> | null): string {
  if (!running || !config) return 'Off';
  return `${config.targetHost}:${config.targetPort} · ${rateText(config.sendRateHz)} Hz`;
}

/** A loopback target: the chart plotter would be this computer. */
export const isSelfTarget = (host: string) => {
  const h = host.trim().toLowerCase();
  return h === '127.0.0.1' || h === 'localhost';
};

export interface LastSentTexts {
  latLon: string;
  depth: string;
  heading: string;
  speed: string;
}

export function lastSentTexts(state: VehicleState): LastSentTexts {
  return {
    latLon: `${state.lat.toFixed(5)}, ${state.lon.toFixed(5)}`,
    // What the DPT sentence carried: 0.0 while no depth is known.
    depth: `${state.depth.toFixed(1)} m`,
    heading: headingText(state.headingDeg),
    speed: state.speedKn === null || !Number.isFinite(state.speedKn) ? EMPTY_VALUE : `${state.speedKn.toFixed(2)} kn`,
  };
}
