import { RequestScheduler, type ImageryProvider, type Request } from 'cesium';

// The engine's scheduler keeps every tile request it started in one list for the whole page, and
// only a frame of some globe acts on a cancelled one. A globe closed mid-load would leave its
// requests there, with their XHRs and listeners, until a later globe draws.
const scheduler = RequestScheduler as unknown as { update(): void };
const cancel = (request: Request) => (request as unknown as { cancel(): void }).cancel();

/** The tile requests one globe's imagery has not yet had answered, so closing can cancel them. */
export class TileRequests {
  private readonly pending = new Set<Request>();

  /** The same provider, its image requests counted here until they settle. */
  track<P extends ImageryProvider>(provider: P): P {
    const requestImage = provider.requestImage.bind(provider);
    provider.requestImage = (x, y, level, request) => {
      const image = requestImage(x, y, level, request);
      if (image && request) {
        this.pending.add(request);
        const settled = () => this.pending.delete(request);
        image.then(settled, settled);
      }
      return image;
    };
    return provider;
  }

  /** Cancels every unanswered request now: their XHRs are aborted and the scheduler lets them go. */
  cancelAll(): void {
    if (this.pending.size === 0) return;
    for (const request of this.pending) cancel(request);
    this.pending.clear();
    scheduler.update();
  }
}
