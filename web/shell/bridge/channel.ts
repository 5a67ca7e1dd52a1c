import { hostIpc } from './ipc';

// A stream of messages from one command call. Pass the channel in the call's
// args; it travels as "__CHANNEL__:<id>".
export class Channel<T = unknown> {
  readonly id: number;
  #prefix: string;
  #handler: ((message: T) => void) | undefined;
  #endHandler: (() => void) | undefined;
  #early: T[] = [];
  #ended = false;

  constructor() {
    const ipc = hostIpc();
    this.#prefix = ipc.channelPrefix;
    this.id = ipc.registerChannel(
      (message) => this.#receive(message as T),
      () => this.#end(),
    );
  }

  // Messages that arrive before a handler is set are kept and handed over.
  set onmessage(handler: (message: T) => void) {
    this.#handler = handler;
    const early = this.#early;
    this.#early = [];
    for (const message of early) {
      handler(message);
    }
  }

  // Called once, after the last message, when the host ends the stream.
  set onend(handler: () => void) {
    this.#endHandler = handler;
    if (this.#ended) {
      handler();
    }
  }

  get ended(): boolean {
    return this.#ended;
  }

  close(): void {
    hostIpc().unregisterChannel(this.id);
  }

  toJSON(): string {
    return `${this.#prefix}${this.id}`;
  }

  #receive(message: T): void {
    if (this.#handler === undefined) {
      this.#early.push(message);
    } else {
      this.#handler(message);
    }
  }

  #end(): void {
    this.#ended = true;
    this.#endHandler?.();
  }
}
