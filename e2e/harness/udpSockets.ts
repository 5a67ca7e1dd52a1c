import { createSocket, type Socket } from 'node:dgram';
import { afterEach } from 'vitest';

/** Loopback UDP sockets for a test file, each closed after the test that bound it. */
export function udpSockets() {
  const held: Socket[] = [];
  afterEach(() => {
    for (const socket of held.splice(0)) socket.close();
  });

  function bound(port = 0): Promise<Socket> {
    const socket = createSocket('udp4');
    held.push(socket);
    return new Promise((resolve, reject) => {
      socket.once('error', reject);
      socket.bind(port, '127.0.0.1', () => resolve(socket));
    });
  }

  // A port that was free a moment ago: bound once by the test, then let go.
  async function freePort(): Promise<number> {
    const socket = await bound();
    const { port } = socket.address();
    held.splice(held.indexOf(socket), 1);
    await new Promise<void>((resolve) => socket.close(() => resolve()));
    return port;
  }

  return { bound, freePort };
}
