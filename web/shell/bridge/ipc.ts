// The one place that touches the host's injected global.

export type HostEvent<T = unknown> = VelmoraHostEvent<T>;

export function isInsideHost(): boolean {
  return typeof window !== 'undefined' && window.__VELMORA_IPC__ !== undefined;
}

export function hostIpc(): VelmoraIpc {
  const ipc = typeof window === 'undefined' ? undefined : window.__VELMORA_IPC__;
  if (ipc === undefined) {
    throw new TypeError('Calling the host failed: the page is not running inside Velmora 3');
  }
  return ipc;
}
