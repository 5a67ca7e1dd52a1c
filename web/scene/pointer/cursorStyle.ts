// The crosshair shows while a click would put something on the terrain.
export type CursorModes = { measuring: boolean; poiAdd: boolean; modelPlace: boolean; boatPlace: boolean };

export const cursorFor = (m: CursorModes): 'crosshair' | 'default' =>
  m.measuring || m.poiAdd || m.modelPlace || m.boatPlace ? 'crosshair' : 'default';
