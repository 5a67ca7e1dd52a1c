import { digitOfKeyEvent, typeChangeForDigit, typeChangeText, type DropTypeKeyTracker, type PoiChange, type PoiType } from '../../pois';

/** What the digit keys read and call. */
export interface DigitDeps {
  tracker: DropTypeKeyTracker;
  choice(): ReadonlySet<string>;
  selectedPoiId(): string | null;
  types(): readonly PoiType[];
  typeForKey(digit: number): PoiType | null;
  /** The point controller's change, which renames the automatically named points itself; rejects after its put-back. */
  apply(ids: readonly string[], change: PoiChange): Promise<void>;
  /** A point's name as the list holds it now. */
  nameOf(id: string): string | undefined;
  annoncer(texte: string): void;
  /** Counts the announcements, so a later one tells the type's notice to stay quiet. */
  annonces(): number;
  afficher(texte: string): void;
}

const messageOf = (error: unknown) => (error instanceof Error ? error.message : String(error));

/** A digit types the chosen points, else the selected one; during a drop it waits for the dropped point. */
export function createDigitKeys(deps: DigitDeps) {
  /** Answers whether a change was made. */
  function typeWith(chiffre: number, choix: ReadonlySet<string> | readonly string[], selectedPoiId: string | null): boolean {
    const change = typeChangeForDigit({ chiffre, choix, selectedPoiId, types: deps.types(), typeForKey: (_, d) => deps.typeForKey(d) });
    if (change === null) return false;
    if ('annonce' in change) {
      deps.annoncer(change.annonce);
      return false;
    }
    const before = deps.annonces();
    deps.apply(change.ids, { typeId: change.type?.id ?? null }).then(
      () => {
        if (deps.annonces() === before) deps.afficher(typeChangeText(change.ids, deps.nameOf, change.type));
      },
      (error: unknown) => deps.afficher(`Couldn't set the type · ${messageOf(error)}`),
    );
    return true;
  }

  return {
    /** A digit key the window's filter let through; answers whether it was used. */
    chiffre(event: Pick<KeyboardEvent, 'code' | 'key'>, now = Date.now()): boolean {
      const digit = digitOfKeyEvent(event);
      if (digit === null) return false;
      if (deps.tracker.retenir(digit, now)) return true;
      return typeWith(digit, deps.choice(), deps.selectedPoiId());
    },
    /** After the points or the selection changed: a digit held for a dropped point types it now. */
    apresChangement(present: (id: string) => boolean, now = Date.now()): void {
      const released = deps.tracker.aTaper({ selectedPoiId: deps.selectedPoiId(), present, now });
      if (released) typeWith(released.chiffre, [], released.id);
    },
  };
}
