import { decodeTileJob, type TileJob } from './tileDecoding';

// One of the workers decoding a compressed GeoTIFF's blocks side by side.
self.addEventListener('message', (event: MessageEvent<TileJob>) => {
  void decodeTileJob(event.data).then(({ reply, transfer }) => self.postMessage(reply, { transfer }));
});
