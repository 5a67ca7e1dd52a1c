import { describe, expect, it } from 'vitest';
import { emptyLeaveGuardState, leaveGuardReason, type LeaveGuardState } from './leaveGuardReason';

const state = (over: Partial<LeaveGuardState>): LeaveGuardState => ({ ...emptyLeaveGuardState, ...over });

describe('leaveGuardReason', () => {
  it.each([
    { name: 'nothing at stake', s: emptyLeaveGuardState, want: null },
    { name: 'a camera recording alone', s: state({ videoEnCours: true, depuisMs: 5 }), want: null },
    {
      name: 'two recordings with an import',
      s: state({ enregistrements: ['ROV 1', 'ROV 2'], importEnCours: true }),
      want: {
        sorte: 'enregistrement',
        titre: 'Dives are recording on ROV 1 and ROV 2',
        message:
          'Leaving stops each recording and saves the dives to the library. An import is still being saved.',
        partir: 'Stop, save and leave',
        rester: 'Stay',
      },
    },
    {
      name: 'one recording with every added sentence, in order',
      s: state({
        enregistrements: ['ROV 1'],
        enAttente: ['ROV 2'],
        videoEnCours: true,
        importEnCours: true,
        brouillonCamera: true,
      }),
      want: {
        sorte: 'enregistrement',
        titre: 'A dive is recording on ROV 1',
        message:
          'Leaving stops the recording and saves the dive to the library. ' +
          "A dive that couldn't be saved earlier is saved again too. " +
          'The video being recorded is not attached. ' +
          'An import is still being saved. ' +
          "The camera path's unsaved changes are lost.",
        partir: 'Stop, save and leave',
        rester: 'Stay',
      },
    },
    {
      name: 'a failed save and a camera draft',
      s: state({ enAttente: ['ROV 2'], brouillonCamera: true, videoEnCours: true }),
      want: {
        sorte: 'enregistrement',
        titre: "A dive from ROV 2 isn't saved yet",
        message: "Its save failed. Leaving tries again first. The camera path's unsaved changes are lost.",
        partir: 'Save and leave',
        rester: 'Stay',
      },
    },
    {
      name: 'several failed saves with an import',
      s: state({ enAttente: ['A', 'B', 'C'], importEnCours: true }),
      want: {
        sorte: 'enregistrement',
        titre: "Dives from 3 vehicles aren't saved yet",
        message: 'Their save failed. Leaving tries again first. An import is still being saved.',
        partir: 'Save and leave',
        rester: 'Stay',
      },
    },
    {
      name: 'an import with a camera draft',
      s: state({ importEnCours: true, brouillonCamera: true }),
      want: {
        sorte: 'import',
        titre: 'An import is still being saved',
        message:
          'Leaving now can leave the terrain half saved. Wait a few seconds, or leave anyway. ' +
          "The camera path's unsaved changes are lost too.",
        partir: 'Leave anyway',
        rester: 'Stay',
      },
    },
    {
      name: 'a camera draft alone',
      s: state({ brouillonCamera: true }),
      want: {
        sorte: 'brouillon',
        titre: 'The camera path has unsaved changes',
        message: 'Leaving discards them. Save the path in Camera path to keep it.',
        partir: 'Leave without saving',
        rester: 'Stay',
      },
    },
  ])('$name', ({ s, want }) => expect(leaveGuardReason(s)).toEqual(want));

  it.each([
    { names: ['ROV 1', 'ROV 2', 'ROV 3'], title: 'Dives are recording on 3 vehicles' },
    { names: ['ROV 1 (simulated)'], title: 'A dive is recording on ROV 1 (simulated)' },
    { names: [''], title: 'A dive is recording on Vehicle' },
    { names: ['', 'ROV 2'], title: 'Dives are recording on Vehicle and ROV 2' },
  ])('titles a recording on $names as "$title"', ({ names, title }) =>
    expect(leaveGuardReason(state({ enregistrements: names }))?.titre).toBe(title),
  );
});
