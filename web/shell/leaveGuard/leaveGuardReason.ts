/** What the project viewer has at stake when the user asks to leave. */
export interface LeaveGuardState {
  enregistrements: string[];
  enAttente?: string[];
  videoEnCours?: boolean;
  importEnCours: boolean;
  brouillonCamera: boolean;
  depuisMs?: number | null;
}

export type LeaveReasonKind = 'enregistrement' | 'import' | 'brouillon';

export interface LeaveReason {
  sorte: LeaveReasonKind;
  titre: string;
  message: string;
  partir: string;
  rester: string;
}

export interface LeaveGuard {
  etat(): LeaveGuardState;
  arreterEtEnregistrer(): Promise<void>;
  /** Resolves once the writes still waiting on a delay are stored; a window close never unmounts. */
  savePending?(): Promise<void>;
}

export const emptyLeaveGuardState: LeaveGuardState = {
  enregistrements: [],
  brouillonCamera: false,
  importEnCours: false,
};

const CAMERA_LOST = "The camera path's unsaved changes are lost.";
const IMPORT_SAVING = 'An import is still being saved.';

function vehicleName(name: string): string {
  return name.trim() === '' ? 'Vehicle' : name;
}

/** Several vehicles in a title: one name, "A and B", or "N vehicles". */
export function vehicleNames(names: readonly string[]): string {
  const shown = names.map(vehicleName);
  if (shown.length === 1) return shown[0];
  if (shown.length === 2) return `${shown[0]} and ${shown[1]}`;
  return `${shown.length} vehicles`;
}

function sentences(main: string, added: Array<string | false | undefined>): string {
  return [main, ...added.filter((s): s is string => typeof s === 'string')].join(' ');
}

/** The one reason to stay that matters most, or null when the project can be left at once. */
export function leaveGuardReason(state: LeaveGuardState): LeaveReason | null {
  const recording = state.enregistrements;
  const waiting = state.enAttente ?? [];
  if (recording.length > 0) {
    const one = recording.length === 1;
    return {
      sorte: 'enregistrement',
      titre: one
        ? `A dive is recording on ${vehicleName(recording[0])}`
        : `Dives are recording on ${vehicleNames(recording)}`,
      message: sentences(
        one
          ? 'Leaving stops the recording and saves the dive to the library.'
          : 'Leaving stops each recording and saves the dives to the library.',
        [
          waiting.length > 0 && "A dive that couldn't be saved earlier is saved again too.",
          state.videoEnCours === true && 'The video being recorded is not attached.',
          state.importEnCours && IMPORT_SAVING,
          state.brouillonCamera && CAMERA_LOST,
        ],
      ),
      partir: 'Stop, save and leave',
      rester: 'Stay',
    };
  }
  if (waiting.length > 0) {
    const one = waiting.length === 1;
    return {
      sorte: 'enregistrement',
      titre: one
        ? `A dive from ${vehicleName(waiting[0])} isn't saved yet`
        : `Dives from ${vehicleNames(waiting)} aren't saved yet`,
      message: sentences(
        one ? 'Its save failed. Leaving tries again first.' : 'Their save failed. Leaving tries again first.',
        [state.importEnCours && IMPORT_SAVING, state.brouillonCamera && CAMERA_LOST],
      ),
      partir: 'Save and leave',
      rester: 'Stay',
    };
  }
  if (state.importEnCours) {
    return {
      sorte: 'import',
      titre: 'An import is still being saved',
      message: sentences('Leaving now can leave the terrain half saved. Wait a few seconds, or leave anyway.', [
        state.brouillonCamera && "The camera path's unsaved changes are lost too.",
      ]),
      partir: 'Leave anyway',
      rester: 'Stay',
    };
  }
  if (state.brouillonCamera) {
    return {
      sorte: 'brouillon',
      titre: 'The camera path has unsaved changes',
      message: 'Leaving discards them. Save the path in Camera path to keep it.',
      partir: 'Leave without saving',
      rester: 'Stay',
    };
  }
  return null;
}
