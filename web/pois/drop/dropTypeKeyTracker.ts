export const DROP_DIGIT_WINDOW_MS = 5000;

export interface DropTypeKeyTracker {
  /** A drop starts: one more in flight; answers its ticket. */
  partir(): number;
  /** Its point was created (null: the drop failed). */
  arriver(ticket: number, id: string | null): void;
  /** Holds a digit while a drop is in flight; false when none is. */
  retenir(digit: number, now?: number): boolean;
  /** Called as the points or the selection change: the digit to apply to the dropped point, once. */
  aTaper(state: { selectedPoiId: string | null; present: (id: string) => boolean; now?: number }): { chiffre: number; id: string } | null;
}

/** A digit typed while a dropped point is still being saved types that point once it is listed and selected. */
export function createDropTypeKeyTracker(windowMs = DROP_DIGIT_WINDOW_MS): DropTypeKeyTracker {
  let lastTicket = 0;
  let inFlight = 0;
  const arrived = new Map<number, string | null>();
  let held: { digit: number; at: number; ticket: number } | null = null;

  return {
    partir() {
      inFlight += 1;
      return ++lastTicket;
    },
    arriver(ticket, id) {
      inFlight = Math.max(0, inFlight - 1);
      arrived.set(ticket, id);
      const keepFrom = held?.ticket ?? lastTicket;
      for (const older of [...arrived.keys()]) if (older < keepFrom) arrived.delete(older);
    },
    retenir(digit, now = Date.now()) {
      if (inFlight === 0) return false;
      held = { digit, at: now, ticket: lastTicket };
      return true;
    },
    aTaper({ selectedPoiId, present, now = Date.now() }) {
      if (!held) return null;
      if (now - held.at > windowMs) {
        held = null;
        return null;
      }
      if (!arrived.has(held.ticket)) return null;
      const id = arrived.get(held.ticket) ?? null;
      if (id === null) {
        held = null;
        return null;
      }
      if (!present(id)) return null;
      const digit = held.digit;
      held = null;
      return id === selectedPoiId ? { chiffre: digit, id } : null;
    },
  };
}
