export interface ShortcutLine {
  touches: string[];
  geste?: string;
  quoi: string;
  note?: string;
}

export interface ShortcutGroup {
  titre: string;
  lignes: ShortcutLine[];
}

// Only a description: each key is bound by the screen that owns the behaviour.
export const SHORTCUT_SHEET: readonly ShortcutGroup[] = [
  {
    titre: 'In a project',
    lignes: [
      { touches: ['Ctrl', 'K'], quoi: 'Command palette', note: 'Every command in the app, searchable.' },
      { touches: ['?'], quoi: 'This sheet' },
      { touches: ['F1'], quoi: 'Help', note: 'Also on the home screen.' },
    ],
  },
  {
    titre: 'Moving around',
    lignes: [
      { touches: ['Drag'], quoi: 'Turn around the centre of the view', note: 'Right-drag moves the view.' },
      { touches: ['Wheel'], quoi: 'Zoom toward the cursor', note: 'The view then turns around what you zoomed on.' },
      { touches: ['Double-click'], quoi: 'Turn around this point', note: 'On the terrain, when no tool is armed.' },
    ],
  },
  {
    titre: 'Reading the terrain',
    lignes: [
      { touches: ['S'], quoi: 'Height ruler', note: 'Hold it: a ruler runs from the point under the cursor to sea level. Release to hide.' },
      { touches: ['P'], quoi: 'Place a point of interest', note: 'Then click the terrain. Press again, or Esc, to cancel.' },
      { touches: ['M'], quoi: 'Measure', note: 'Arms the last measurement tool used. Press again, or Esc, to cancel.' },
      { touches: ['O'], quoi: 'Drop a point under the vehicle', note: 'On the seabed, straight below it.' },
      { touches: ['I'], quoi: 'Drop a point at the vehicle', note: 'At the depth it is flying.' },
      {
        touches: ['F'],
        quoi: 'Focus',
        note: 'Frames what you are adjusting — a terrain, an image, a point, a model, a measurement — or else the vehicle.',
      },
      { touches: ['C'], quoi: 'Water column', note: 'Shows or hides the vessel and vehicles by depth, on the right. Esc never closes it.' },
      { touches: ['T'], quoi: 'Relative navigation table', note: 'Range, bearing and closest approach between the vehicles.' },
    ],
  },
  {
    titre: 'Points of interest',
    lignes: [
      { touches: ['1–9'], quoi: 'Set the type of the selected points', note: 'After O or I: the point you just dropped. 0 clears it.' },
      { touches: ['Ctrl'], geste: 'click', quoi: 'Add to the selection', note: 'In the site list, or on a point in the view.' },
      { touches: ['Shift'], geste: 'click', quoi: 'Select a range', note: 'In the site list, in the order shown.' },
      { touches: ['Ctrl', 'F'], quoi: 'Search the site' },
    ],
  },
  {
    titre: 'Site folders',
    lignes: [
      { touches: ['Ctrl', 'G'], quoi: 'Folder from selection', note: 'Points, terrains, measurements, anything in the site list.' },
      { touches: ['Ctrl', 'Shift', 'M'], quoi: 'Move to a folder' },
      { touches: ['Ctrl', 'Shift', 'N'], quoi: 'New folder' },
      { touches: ['Ctrl', 'Shift', 'G'], quoi: 'Ungroup a folder', note: 'What it holds moves up one level.' },
      { touches: ['Alt', '↑', '↓'], quoi: 'Reorder a folder' },
      { touches: ['Ctrl', 'Z'], quoi: 'Undo a move', note: 'Ctrl Shift Z or Ctrl Y redoes it. In the site list.' },
    ],
  },
  {
    titre: 'While measuring',
    lignes: [
      { touches: ['Enter'], quoi: 'Finish the measurement' },
      { touches: ['Backspace'], quoi: 'Undo the last point' },
      { touches: ['Esc'], quoi: 'Clear the points placed, then put the tool away' },
    ],
  },
  {
    titre: 'With a model selected',
    lignes: [
      { touches: ['Space'], quoi: 'Cycle move / rotate / scale' },
      { touches: ['F'], quoi: 'Frame it' },
    ],
  },
  {
    titre: 'In the camera path',
    lignes: [{ touches: ['K'], quoi: 'Add a keyframe here', note: 'Panel open only.' }],
  },
  {
    titre: 'In the cockpit',
    lignes: [
      { touches: ['W', 'S'], quoi: 'Ahead · astern', note: 'Flight keys go by their place on the keyboard: Z and S on AZERTY.' },
      { touches: ['A', 'D'], quoi: 'Turn', note: 'Or the left and right arrows.' },
      { touches: ['Q', 'E'], quoi: 'Sideways' },
      { touches: ['↑', '↓'], quoi: 'Up · down', note: 'Or R and F.' },
      { touches: ['Shift'], quoi: 'Turbo', note: 'Held with a flight key.' },
      { touches: ['H'], quoi: 'Hold altitude', note: 'Keeps the height above the seabed.' },
      { touches: ['P'], quoi: 'Autopilot', note: 'To the destination or along the route, when one is set.' },
      { touches: ['M'], quoi: 'Mark here', note: 'Drops a point on the seabed under the vehicle.' },
      { touches: ['Esc'], quoi: 'Leave the cockpit' },
    ],
  },
];
