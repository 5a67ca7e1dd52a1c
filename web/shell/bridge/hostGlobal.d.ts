// The global the host injects before any page script runs.

interface VelmoraHostEvent<T = unknown> {
  event: string;
  payload: T;
}

interface VelmoraIpc {
  invoke(cmd: string, args?: unknown): Promise<unknown>;
  listen(event: string, handler: (message: VelmoraHostEvent) => void): Promise<() => void>;
  registerChannel(onMessage: (message: unknown) => void, onEnd?: () => void): number;
  unregisterChannel(id: number): void;
  readonly channelPrefix: string;
  __receive(data: unknown): void;
}

interface Window {
  readonly __VELMORA_IPC__?: VelmoraIpc;
  __VELMORA_TRANSPORT__?: 'webkit' | 'websocket';
}
