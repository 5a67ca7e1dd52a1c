import { ErreurLocalisation, fetchIpLocation, hostLookup, type IpLocation, type LocateDeps } from './fetchIpLocation';
import { LOCATE_MESSAGE_MS, LOCATE_TEXTS } from './locateTexts';

export interface LocateView {
  showMyLocation(lon: number, lat: number, label?: string): void;
  flyTo(lon: number, lat: number): void;
}

export interface LocateState {
  busy: boolean;
  message: string | null;
}

/** One "Locate me" button's work: one lookup at a time, the found place kept while the screen lives. */
export class LocateMeController {
  private found: IpLocation | null = null;
  private running: AbortController | null = null;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private state: LocateState = { busy: false, message: null };

  constructor(
    private readonly onState: (state: LocateState) => void,
    private readonly deps: LocateDeps = hostLookup,
  ) {}

  private set(next: Partial<LocateState>) {
    this.state = { ...this.state, ...next };
    this.onState(this.state);
  }

  private clearMessage() {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
    if (this.state.message !== null) this.set({ message: null });
  }

  async press(view: LocateView): Promise<void> {
    if (this.running) return;
    this.clearMessage();
    if (this.found) {
      this.show(view, this.found);
      return;
    }
    const run = new AbortController();
    this.running = run;
    this.set({ busy: true });
    try {
      const place = await fetchIpLocation(run.signal, this.deps);
      if (run.signal.aborted) return;
      this.found = place;
      this.show(view, place);
    } catch (error) {
      if (run.signal.aborted) return;
      const reason = error instanceof ErreurLocalisation ? error.reason : 'indisponible';
      const text = LOCATE_TEXTS[reason];
      if (text !== null) {
        this.set({ message: text });
        this.timer = setTimeout(() => {
          this.timer = null;
          this.set({ message: null });
        }, LOCATE_MESSAGE_MS);
      }
    } finally {
      if (this.running === run) {
        this.running = null;
        if (!run.signal.aborted) this.set({ busy: false });
      }
    }
  }

  private show(view: LocateView, place: IpLocation) {
    view.showMyLocation(place.lon, place.lat, place.label);
    view.flyTo(place.lon, place.lat);
  }

  /** Leaving the screen: the lookup and the message timer end. */
  dispose() {
    this.running?.abort();
    this.running = null;
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }
}
