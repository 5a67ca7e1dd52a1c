// The host lives in the shared harness; tests import it from here.
export { startHost, type HostOptions, type RunningHost } from '../../tools/harness/host.mjs';
